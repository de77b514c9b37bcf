/*
 * Keeps a Markdown text as a QML list model of blocks and re-parses only what a change can reach.
 * update() drops the checkpoints that lie past the unchanged beginning, parses from the last one
 * left with parseBlocks, and reconcile() matches the new blocks against the rows from that
 * checkpoint's row on, emitting inserts, removals or dataChanged with only the roles that differ.
 * A parse that ends at a point where it may begin again yields the next checkpoint through
 * nextCheckpoint, and goOn() joins the first block parsed from a point inside a block with the
 * part of its row before the point. Code rows keep a highlighting session while they may still
 * grow; shown() makes their rich text lazily and settles it once a checkpoint lies past them.
 */
#include <tolven/markdown/block_model.h>

#include <tolven/core/log.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tolven::markdown {

namespace {

// Length of the shared beginning, in UTF-16 units: "abcX" and "abY" give 2. setText passes it to
// update() as the part of the old text that stays.
qsizetype commonPrefix(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const auto end = a.begin() + n;
    return std::mismatch(a.begin(), end, b.begin()).first - a.begin();
}

// held's first `before` elements followed by tail's from `skip` on, into tail; held's storage is
// reused when nothing else holds it. Returns whether it was (the result then differs from held).
template <typename List>
bool joinTail(List &held, qsizetype before, List &tail, qsizetype skip)
{
    // Example: held "Hello world", before 6, tail "world", skip 0: the ends match, so tail takes
    // held's value and nothing is reported changed.
    if (held.size() - before == tail.size() - skip &&
        std::equal(held.cbegin() + before, held.cend(), tail.cbegin() + skip)) {
        tail = held; // unchanged: the row keeps its value
        return false;
    }
    // Moving out of held empties the row's old value, so fill() cannot compare against it
    // afterwards; the *Taken flags that goOn sets stand in for that comparison.
    List joined = std::move(held);
    joined.resize(before);
    joined.append(tail.sliced(skip));
    tail = std::move(joined);
    return true;
}

// QML reads each link as a map with "target" and "title" keys, in the block's link order.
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
    // A flat list: only the invisible root has rows.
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
        return int(b.type);
    case TextRole:
        // Code blocks give their highlighted rich text under "text", made on first read through
        // shown(); other blocks give their own rich text.
        return b.type == BlockType::CodeBlock ? shown(row) : b.text;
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
        // Each row of cells becomes one QVariant holding a QStringList, so QML sees a list of
        // lists with the header row first.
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
        // Only image rows name a kind; for other rows row.image keeps its default, so imageUrl
        // stays empty.
        return b.type == BlockType::Image ? row.image.kindName() : QString();
    case ImageUrlRole:
        return row.image.url;
    case LinksRole:
        return linkList(b.links);
    default:
        return QVariant();
    }
}

// Runs on rows reached through a const model, changing only the row's display cache. A row that
// still has a session asks it, so unchanged leading lines come from its cache; a settled row is
// coloured once by a throwaway session, whose line marks are kept in shownLines.
const QString &MarkdownBlockModel::shown(const Row &row) const
{
    if (row.shownStale) {
        row.shownStale = false;
        // Dropping this copy leaves the session's kept text unshared, so it is changed in place
        // rather than copied.
        row.shown.clear(); // the session then changes its text in place
        if (row.highlight) {
            row.shown = row.highlight->highlight(row.block.code);
        } else {
            CodeHighlightSession once(row.block.language, m_theme);
            row.shown = once.highlight(row.block.code);
            row.shownLines = once.takeLineMarks();
        }
    }
    return row.shown;
}

MarkdownBlockModel::ShownCode MarkdownBlockModel::shownCode(int row) const
{
    const Row &r = m_rows.at(size_t(row));
    const QString &html = shown(r);
    // The line marks come from the live session while the block may still grow, and from
    // shownLines once it has settled.
    return {html, r.highlight ? r.highlight->lineMarks() : r.shownLines};
}

const Block &MarkdownBlockModel::block(int row) const { return m_rows.at(size_t(row)).block; }

void MarkdownBlockModel::setText(const QString &text)
{
    // An unchanged text emits nothing; otherwise only the shared beginning is kept from the last
    // parse.
    if (text == m_text)
        return;
    update(text, commonPrefix(m_text, text));
}

void MarkdownBlockModel::appendText(const QString &piece)
{
    if (piece.isEmpty())
        return;
    // Appending leaves every character already held unchanged, so the old size is the unchanged
    // prefix.
    const qsizetype unchanged = m_text.size();
    m_text += piece; // in place while nothing else holds the text
    update(m_text, unchanged);
}

void MarkdownBlockModel::setDarkTheme(bool dark)
{
    const CodeTheme theme = dark ? CodeTheme::Dark : CodeTheme::Light;
    if (theme == m_theme)
        return;
    m_theme = theme;
    // Rows at or past the last checkpoint's row may still grow, so they get a fresh session in the
    // new theme; earlier code rows have settled and are re-coloured once by shown() with a
    // throwaway session.
    const int growing = m_checkpoints.back().rows;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        if (row.block.type != BlockType::CodeBlock)
            continue;
        if (int(i) >= growing)
            row.highlight = std::make_shared<CodeHighlightSession>(row.block.language, m_theme);
        row.shownStale = true;
        const QModelIndex at = index(int(i));
        // Only the shown text changes with the theme; code, language and the other roles stay as
        // they are.
        Q_EMIT dataChanged(at, at, {TextRole});
    }
    Q_EMIT darkThemeChanged();
}

void MarkdownBlockModel::update(const QString &text, qsizetype unchangedPrefix)
{
    // What lies wholly in the unchanged beginning stays as it is.
    while (m_checkpoints.size() > 1 && m_checkpoints.back().chars > unchangedPrefix)
        m_checkpoints.pop_back();
    m_text = text;
    // A point between a paragraph's lines may lie after a line completed by this change.
    const QStringView changed = QStringView(text).mid(unchangedPrefix);
    // Passed on as linesCompleted, so a point between a paragraph's lines is looked for only when
    // the change ended a line.
    const bool newLines = changed.contains(u'\n') || changed.contains(u'\r');
    while (true) {
        // While the text defines link references every parse starts at the beginning, for a
        // definition changes links both before and after it.
        const Checkpoint from = m_wholeText ? Checkpoint() : m_checkpoints.back();
        // A checkpoint with a lead (an open fence line, a table header, a paragraph lead) is
        // parsed as that lead followed by the text from its character on.
        const QString led =
            from.lead.isEmpty() ? QString() : from.lead + QStringView(text).mid(from.chars).toString();
        const QStringView source = from.lead.isEmpty() ? QStringView(text).mid(from.chars) : QStringView(led);
        ParsedBlocks parsed =
            parseBlocks(source, from.listNumber,
                        from.inParagraph ? ParseFrom::InsideParagraph : ParseFrom::Start, newLines);
        // Turning references on restarts from the beginning; turning them off keeps this parse,
        // which began at the start because m_wholeText was set.
        if (parsed.definesReferences != m_wholeText) {
            // A reference defined anywhere changes links before and after it.
            m_wholeText = parsed.definesReferences;
            m_checkpoints.assign(1, Checkpoint());
            if (m_wholeText)
                continue;
        }
        // The checkpoint splits a code block, table or paragraph. When the first parsed block does
        // not go on its row, the checkpoint is dropped and parsing begins again from the one
        // before it.
        const bool inside = from.split != BlockType::Paragraph || from.inParagraph;
        if (inside && (!parsed.wentOn || parsed.blocks.isEmpty() || !goOn(from, parsed.blocks.first()))) {
            // A paragraph may still turn into a heading (its underline) or show an image.
            if (parsed.wentOn)
                qCWarning(lcApp) << "markdown: a block did not go on where parsing began again";
            m_checkpoints.pop_back();
            continue;
        }
        m_lastParseStart = from.chars;
        const int firstRow = from.rows;
        QList<Block> blocks = std::move(parsed.blocks);
        const int tailRow = parsed.tailRow;
        // Rows before firstRow stay untouched; the parsed blocks replace the rows from there on.
        reconcile(firstRow, std::move(blocks));
        // No checkpoints are kept while the whole text is parsed every time.
        if (!m_wholeText && parsed.tailLine > 0) {
            Checkpoint next = nextCheckpoint(from, source, parsed);
            if (next.chars > from.chars) {
                // Finished code blocks are highlighted for good.
                for (int r = from.rows; r < next.rows; ++r) {
                    Row &row = m_rows[size_t(r)];
                    shown(row);
                    if (row.highlight)
                        row.shownLines = row.highlight->takeLineMarks();
                    row.highlight.reset();
                }
                // A block split again keeps one point inside it: each would hold its beginning.
                if (tailRow == 0 && inside && m_checkpoints.size() > 1)
                    m_checkpoints.back() = std::move(next);
                else
                    m_checkpoints.push_back(std::move(next));
            }
        }
        break;
    }
    Q_EMIT textChanged();
}

MarkdownBlockModel::Checkpoint MarkdownBlockModel::nextCheckpoint(const Checkpoint &from,
                                                                  QStringView parsedText,
                                                                  const ParsedBlocks &parsed) const
{
    Checkpoint next;
    // The lead was parsed in front but is not part of m_text, so its length is subtracted.
    // Example: from.chars 100, a lead of 12 characters, tailLine beginning 40 characters into the
    // source, column 0: next.chars is 128.
    next.chars = from.chars + lineOffset(parsedText, parsed.tailLine) + parsed.tailColumn - from.lead.size();
    next.rows = from.rows + parsed.tailRow;
    next.lead = parsed.tailLead;
    next.listNumber = parsed.tailListNumber;
    // For a point in the paragraph this parse went on (tailRow 0), the text and links before it
    // add to the previous checkpoint's counts, because this parse saw only what followed that
    // checkpoint.
    if (parsed.tailTextBefore >= 0) {
        const bool goesOn = parsed.tailRow == 0 && from.inParagraph;
        next.inParagraph = true;
        next.textBefore = (goesOn ? from.textBefore : 0) + parsed.tailTextBefore;
        next.linksBefore = (goesOn ? from.linksBefore : 0) + parsed.tailLinksBefore;
        return next;
    }
    if (parsed.tailCodeBefore < 0 && parsed.tailCellsBefore < 0)
        return next;
    // The part before the point of the block it splits, in the row as merged.
    const Block &row = m_rows[size_t(next.rows)].block;
    const bool goesOn = parsed.tailRow == 0 && from.split == row.type;
    next.split = row.type;
    next.codeBefore = (goesOn ? from.codeBefore : 0) + std::max<qsizetype>(parsed.tailCodeBefore, 0);
    // A parse from a table checkpoint reads the header again from its lead, so one row and the
    // header's links are subtracted. Example: 5 rows before the last point and 4 (header included)
    // before the new one give 8.
    next.cellsBefore = (goesOn ? from.cellsBefore - 1 : 0) + std::max(parsed.tailCellsBefore, 0);
    next.linksBefore =
        (goesOn ? from.linksBefore - parsed.tailHeaderLinks : 0) + std::max(parsed.tailLinksBefore, 0);
    next.headerLinks = std::max(parsed.tailHeaderLinks, 0);
    return next;
}

// The first block parsed from a point inside a code block, table or paragraph, made whole with
// the part before the point that its row holds. The row's code, cells and text are reused in
// place when nothing else holds them, so a piece costs only its own lines.
bool MarkdownBlockModel::goOn(const Checkpoint &from, Block &first)
{
    // The row must exist and hold the same kind of block as when the checkpoint was made.
    if (first.type != from.split || size_t(from.rows) >= m_rows.size())
        return false;
    Row &row = m_rows[size_t(from.rows)];
    Block &old = row.block;
    if (old.type != from.split)
        return false;
    if (from.inParagraph) {
        // A row shorter than the recorded part cannot be the one the checkpoint measured, so
        // joining is refused.
        if (old.text.size() < from.textBefore || old.links.size() < from.linksBefore)
            return false;
        row.textTaken = joinTail(old.text, from.textBefore, first.text, 0);
        row.linksTaken = joinTail(old.links, from.linksBefore, first.links, 0);
        return true;
    }
    if (from.split == BlockType::CodeBlock) {
        if (old.code.size() < from.codeBefore)
            return false;
        row.codeTaken = joinTail(old.code, from.codeBefore, first.code, 0);
        return true;
    }
    if (old.cells.size() < from.cellsBefore || old.links.size() < from.linksBefore || first.cells.isEmpty() ||
        first.links.size() < from.headerLinks)
        return false;
    // The table's tail repeats the header row and its links from the lead; skipping them joins
    // only the new body rows.
    row.cellsTaken = joinTail(old.cells, from.cellsBefore, first.cells, 1);
    row.linksTaken = joinTail(old.links, from.linksBefore, first.links, from.headerLinks);
    return true;
}

// The roles in which row, filled from block, differs from old (all of them for a new row).
QList<int> MarkdownBlockModel::fill(Row &row, Block &&block, Row *old) const
{
    QList<int> roles;
    // With no old row every role is reported, since the row is new.
    auto differs = [&](bool changed, std::initializer_list<int> r) {
        if (!old || changed)
            roles.append(r);
    };
    const Block *was = old ? &old->block : nullptr;
    bool shownChanged = false;
    if (block.type == BlockType::CodeBlock) {
        // Code moved out by goOn (codeTaken) cannot be compared, so it counts as different.
        const bool sameCode =
            was && was->type == BlockType::CodeBlock && !old->codeTaken && was->code == block.code;
        if (sameCode && was->language == block.language) {
            // Shown as before, with whatever coloured it (and the lines that came with it).
            row.shown = old->shown;
            row.shownStale = old->shownStale;
            row.shownLines = std::move(old->shownLines);
            row.highlight = old->highlight;
        } else {
            // A session with the same language and theme still caches the unchanged leading lines,
            // so it is kept.
            const bool sameSession = old && old->highlight && was->type == BlockType::CodeBlock &&
                                     old->highlight->language() == block.language &&
                                     old->highlight->theme() == m_theme;
            std::shared_ptr<CodeHighlightSession> session =
                sameSession ? old->highlight
                            : std::make_shared<CodeHighlightSession>(block.language, m_theme);
            if (sameCode) {
                // Another language (its fence line streams in): the colours may stay the same.
                row.shown = session->highlight(block.code);
                // Same code under a new language: the colours may come out unchanged, in which
                // case TextRole is not reported.
                shownChanged = shown(*old) != row.shown;
            } else {
                // Other code reads differently; it is coloured when read. The row replaced
                // lets go of its text, so the session grows it in place.
                row.shownStale = true;
                shownChanged = true;
                if (old)
                    old->shown.clear();
            }
            row.highlight = std::move(session);
        }
    }
    if (block.type == BlockType::Image)
        row.image = classifyImageAddress(block.destination);
    if (was) {
        differs(was->type != block.type, {TypeRole});
        // Values that goOn moved into the new block are reported as changed, because the emptied
        // old value cannot be compared.
        differs(shownChanged || old->textTaken || was->text != block.text, {TextRole});
        differs(old->codeTaken || was->code != block.code, {CodeRole});
        differs(was->language != block.language, {LanguageRole});
        differs(was->level != block.level, {LevelRole});
        differs(was->indent != block.indent, {IndentRole});
        differs(was->quoteLevel != block.quoteLevel, {QuoteLevelRole});
        differs(was->marker != block.marker, {MarkerRole});
        differs(was->checked != block.checked, {CheckedRole});
        differs(old->cellsTaken || was->cells != block.cells, {CellsRole});
        differs(was->alignments != block.alignments, {AlignmentsRole});
        differs(was->destination != block.destination, {DestinationRole});
        differs(old->image.kind != row.image.kind, {ImageKindRole});
        differs(old->image.url != row.image.url, {ImageUrlRole});
        differs(was->description != block.description, {DescriptionRole});
        differs(was->title != block.title, {TitleRole});
        differs(old->linksTaken || was->links != block.links, {LinksRole});
    }
    row.block = std::move(block);
    return roles;
}

void MarkdownBlockModel::reconcile(int firstRow, QList<Block> &&blocks)
{
    const int oldCount = int(m_rows.size());
    // Example: firstRow 3, 5 old rows and 4 blocks: blocks 0 and 1 update rows 3 and 4, and blocks
    // 2 and 3 are appended as rows 5 and 6.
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
        // The old Row is replaced whole; fill() has already taken from it what it keeps (shown
        // text, session, line marks).
        m_rows[size_t(r)] = std::move(row);
        if (!roles.isEmpty()) {
            const QModelIndex at = index(r);
            Q_EMIT dataChanged(at, at, roles);
        }
    }
    // countChanged follows only an actual change in the number of rows.
    if (newCount < oldCount) {
        beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
        m_rows.resize(size_t(newCount));
        endRemoveRows();
        Q_EMIT countChanged();
    } else if (newCount > oldCount) {
        beginInsertRows(QModelIndex(), oldCount, newCount - 1);
        // Starts at the first block that has no old row to match.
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
