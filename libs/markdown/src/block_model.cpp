#include <tolven/markdown/block_model.h>

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tolven::markdown {

namespace {

// A line that may define a link reference ("[name]: address"), also inside quotes and lists.
bool mayDefineReference(QStringView text)
{
    static const QRegularExpression re(u"^[ \\t>*+\\-0-9.)]*\\[[^\\]\\n]+\\]:"_s,
                                       QRegularExpression::MultilineOption);
    return re.match(text).hasMatch();
}

// Position of line (1-based) as the parser counts lines (\n, \r\n and \r end a line).
qsizetype offsetOfLine(QStringView text, int line)
{
    qsizetype i = 0;
    for (int current = 1; current < line && i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text.at(i + 1) != u'\n')))
            ++current;
    }
    return i;
}

qsizetype commonPrefix(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const auto end = a.begin() + n;
    return std::mismatch(a.begin(), end, b.begin()).first - a.begin();
}

QVariantList linkList(const QList<Link> &links)
{
    QVariantList out;
    for (const Link &l : links) {
        QVariantMap m;
        m.insert(u"target"_s, l.target);
        m.insert(u"title"_s, l.title);
        out.append(m);
    }
    return out;
}

} // namespace

MarkdownBlockModel::MarkdownBlockModel(QObject *parent) : QAbstractListModel(parent) {}
MarkdownBlockModel::~MarkdownBlockModel() = default;

int MarkdownBlockModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> MarkdownBlockModel::roleNames() const
{
    return {
        {TypeRole, "type"},
        {TextRole, "text"},
        {CodeRole, "code"},
        {LanguageRole, "language"},
        {LevelRole, "level"},
        {IndentRole, "indent"},
        {QuoteLevelRole, "quoteLevel"},
        {MarkerRole, "marker"},
        {CheckedRole, "checked"},
        {CellsRole, "cells"},
        {AlignmentsRole, "alignments"},
        {DestinationRole, "destination"},
        {DescriptionRole, "description"},
        {TitleRole, "title"},
        {ImageKindRole, "imageKind"},
        {ImageUrlRole, "imageUrl"},
        {LinksRole, "links"},
    };
}

QVariant MarkdownBlockModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const Row &row = m_rows[size_t(index.row())];
    const Block &b = row.block;
    switch (role) {
    case TypeRole:
        return blockTypeName(b.type);
    case TextRole:
        return b.type == BlockType::CodeBlock ? row.shown : b.text;
    case CodeRole:
        return b.code;
    case LanguageRole:
        return b.language;
    case LevelRole:
        return b.level;
    case IndentRole:
        return b.indent;
    case QuoteLevelRole:
        return b.quoteLevel;
    case MarkerRole:
        return b.marker;
    case CheckedRole:
        return b.checked;
    case CellsRole: {
        QVariantList rows;
        for (const QStringList &cells : b.cells)
            rows.append(QVariant(cells));
        return rows;
    }
    case AlignmentsRole:
        return b.alignments;
    case DestinationRole:
        return b.destination;
    case DescriptionRole:
        return b.description;
    case TitleRole:
        return b.title;
    case ImageKindRole:
        return b.type == BlockType::Image ? row.image.kindName() : QString();
    case ImageUrlRole:
        return row.image.url;
    case LinksRole:
        return linkList(b.links);
    default:
        return QVariant();
    }
}

const Block &MarkdownBlockModel::block(int row) const { return m_rows.at(size_t(row)).block; }

void MarkdownBlockModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    update(text, commonPrefix(m_text, text));
}

void MarkdownBlockModel::appendText(const QString &piece)
{
    if (piece.isEmpty())
        return;
    const qsizetype unchanged = m_text.size();
    update(m_text + piece, unchanged);
}

void MarkdownBlockModel::setDarkTheme(bool dark)
{
    const CodeTheme theme = dark ? CodeTheme::Dark : CodeTheme::Light;
    if (theme == m_theme)
        return;
    m_theme = theme;
    const int growing = m_checkpoints.back().rows;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        if (row.block.type != BlockType::CodeBlock)
            continue;
        if (int(i) >= growing) {
            row.highlight = std::make_shared<CodeHighlightSession>(row.block.language, m_theme);
            row.shown = row.highlight->highlight(row.block.code);
        } else {
            row.shown = CodeHighlighter::highlight(row.block.code, row.block.language, m_theme);
        }
        const QModelIndex at = index(int(i));
        Q_EMIT dataChanged(at, at, {TextRole});
    }
    Q_EMIT darkThemeChanged();
}

void MarkdownBlockModel::update(const QString &text, qsizetype unchangedPrefix)
{
    // Finished blocks that lie wholly in the unchanged beginning stay as they are.
    while (m_checkpoints.size() > 1 && m_checkpoints.back().chars > unchangedPrefix)
        m_checkpoints.pop_back();
    if (m_wholeText && unchangedPrefix < m_text.size())
        m_wholeText = mayDefineReference(text);

    Checkpoint from = m_checkpoints.back();
    QStringView tail = QStringView(text).mid(from.chars);
    if (!m_wholeText && mayDefineReference(tail)) {
        m_wholeText = true;
        m_checkpoints.assign(1, Checkpoint());
        from = Checkpoint();
        tail = QStringView(text);
    }
    m_text = text;
    m_lastParseStart = from.chars;

    ParsedBlocks parsed = parseBlocks(tail);
    reconcile(from.rows, std::move(parsed.blocks));
    if (!m_wholeText && parsed.tailLine > 0) {
        const Checkpoint next{from.chars + offsetOfLine(tail, parsed.tailLine), from.rows + parsed.tailRow};
        m_checkpoints.push_back(next);
        // Finished code blocks are highlighted for good.
        for (int r = from.rows; r < next.rows; ++r)
            m_rows[size_t(r)].highlight.reset();
    }
    Q_EMIT textChanged();
}

// The roles in which row, filled from block, differs from old (all of them for a new row).
QList<int> MarkdownBlockModel::fill(Row &row, Block &&block, const Row *old) const
{
    QList<int> roles;
    auto differs = [&](bool changed, std::initializer_list<int> r) {
        if (!old || changed)
            roles.append(r);
    };
    const Block *was = old ? &old->block : nullptr;
    if (block.type == BlockType::CodeBlock) {
        std::shared_ptr<CodeHighlightSession> session;
        if (old && old->highlight && was->type == BlockType::CodeBlock &&
            old->highlight->language() == block.language && old->highlight->theme() == m_theme)
            session = old->highlight;
        else
            session = std::make_shared<CodeHighlightSession>(block.language, m_theme);
        row.shown = was && was->type == BlockType::CodeBlock && was->code == block.code &&
                            was->language == block.language
                        ? old->shown
                        : session->highlight(block.code);
        row.highlight = std::move(session);
    }
    if (block.type == BlockType::Image)
        row.image = classifyImageAddress(block.destination);
    if (was) {
        differs(was->type != block.type, {TypeRole});
        differs(old->shown != row.shown || was->text != block.text, {TextRole});
        differs(was->code != block.code, {CodeRole});
        differs(was->language != block.language, {LanguageRole});
        differs(was->level != block.level, {LevelRole});
        differs(was->indent != block.indent, {IndentRole});
        differs(was->quoteLevel != block.quoteLevel, {QuoteLevelRole});
        differs(was->marker != block.marker, {MarkerRole});
        differs(was->checked != block.checked, {CheckedRole});
        differs(was->cells != block.cells, {CellsRole});
        differs(was->alignments != block.alignments, {AlignmentsRole});
        differs(was->destination != block.destination, {DestinationRole});
        differs(old->image.kind != row.image.kind, {ImageKindRole});
        differs(old->image.url != row.image.url, {ImageUrlRole});
        differs(was->description != block.description, {DescriptionRole});
        differs(was->title != block.title, {TitleRole});
        differs(was->links != block.links, {LinksRole});
    }
    row.block = std::move(block);
    return roles;
}

void MarkdownBlockModel::reconcile(int firstRow, QList<Block> &&blocks)
{
    const int oldCount = int(m_rows.size());
    const int newCount = firstRow + int(blocks.size());
    for (int i = 0; i < int(blocks.size()) && firstRow + i < oldCount; ++i) {
        const int r = firstRow + i;
        Row row;
        if (m_rows[size_t(r)].block.type != blocks[i].type) {
            // Views choose a row's delegate by its type when they make it: a row that turns
            // into another kind of block (a paragraph that becomes a table) is made anew.
            beginRemoveRows(QModelIndex(), r, r);
            m_rows.erase(m_rows.begin() + r);
            endRemoveRows();
            beginInsertRows(QModelIndex(), r, r);
            fill(row, std::move(blocks[i]), nullptr);
            m_rows.insert(m_rows.begin() + r, std::move(row));
            endInsertRows();
            continue;
        }
        const QList<int> roles = fill(row, std::move(blocks[i]), &m_rows[size_t(r)]);
        m_rows[size_t(r)] = std::move(row);
        if (!roles.isEmpty()) {
            const QModelIndex at = index(r);
            Q_EMIT dataChanged(at, at, roles);
        }
    }
    if (newCount < oldCount) {
        beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
        m_rows.resize(size_t(newCount));
        endRemoveRows();
        Q_EMIT countChanged();
    } else if (newCount > oldCount) {
        beginInsertRows(QModelIndex(), oldCount, newCount - 1);
        for (int i = oldCount - firstRow; i < int(blocks.size()); ++i) {
            Row row;
            fill(row, std::move(blocks[i]), nullptr);
            m_rows.push_back(std::move(row));
        }
        endInsertRows();
        Q_EMIT countChanged();
    }
}

} // namespace tolven::markdown
