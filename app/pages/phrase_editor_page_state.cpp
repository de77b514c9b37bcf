/*
 * Turns a chat configuration's helper list into phrase rows and inserts a tapped keyword into the
 * chat window's input. PhraseEditorPageState follows one window, reloads whenever that window's
 * configuration signals a change, and hands the helper array to PhraseListModel::setEntries, which
 * skips unchanged arrays and parses the rest with readEntries. A tap goes through
 * insertPhraseIntoWindow, which rewrites the input text and cursor and passes the text to the
 * window's controller.
 */
#include "phrase_editor_page_state.h"

#include "phrase_insertion.h"
#include "utils.h"
#include "value_text.h"

#include <tolven/core/log.h>

#include <QJsonObject>

namespace tolven {

namespace {

// Absent and null count as the empty text; texts as they are; anything else by its text form.
QString textOf(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return QString();
    if (v.isString())
        return v.toString();
    return valueText(v);
}

} // namespace

QVariantMap PhraseChip::toMap() const
{
    QVariantMap m;
    // The keys match the chip's field names for the QML delegate.
    m.insert(QStringLiteral("keywordName"), keywordName);
    m.insert(QStringLiteral("keyword"), keyword);
    m.insert(QStringLiteral("icon"), icon);
    m.insert(QStringLiteral("isImage"), isImage);
    return m;
}

QList<PhraseItem> phrase::readEntries(const QJsonArray &hepler)
{
    QList<PhraseItem> out;
    // Non-object entries are skipped; objects whose type is not "phrase" become a default
    // non-phrase item that keeps its place; phrase entries without a keyword array are skipped.
    // Example: a phrase entry, an object of another type and the number 5 give two items.
    for (qsizetype i = 0; i < hepler.size(); ++i) {
        const QJsonValue entryValue = hepler.at(i);
        if (!entryValue.isObject()) {
            qCWarning(lcApp) << "phrase panel: helper entry" << i << "is not an object; skipped";
            continue;
        }
        const QJsonObject entry = entryValue.toObject();
        PhraseItem item;
        if (entry.value(QStringLiteral("type")) != QJsonValue(QStringLiteral("phrase"))) {
            out.append(item);
            continue;
        }
        const QJsonValue keywords = entry.value(QStringLiteral("keywords"));
        if (!keywords.isArray()) {
            qCWarning(lcApp) << "phrase panel: helper entry" << i << "has no list of keywords; skipped";
            continue;
        }
        item.isPhrase = true;
        const QJsonValue title = entry.value(QStringLiteral("title"));
        // Absent and null both read as an empty title, so hasTitle is what tells a missing title
        // from an empty one.
        item.hasTitle = !title.isUndefined() && !title.isNull();
        item.title = textOf(title);
        const QJsonArray list = keywords.toArray();
        for (qsizetype k = 0; k < list.size(); ++k) {
            // Non-object keywords are dropped; the remaining chips keep their order.
            if (!list.at(k).isObject()) {
                qCWarning(lcApp) << "phrase panel: keyword" << k << "of helper entry" << i
                                 << "is not an object; skipped";
                continue;
            }
            const QJsonObject o = list.at(k).toObject();
            PhraseChip chip;
            chip.keywordName = textOf(o.value(QStringLiteral("keywordName")));
            chip.keyword = textOf(o.value(QStringLiteral("keyword")));
            chip.icon = textOf(o.value(QStringLiteral("icon")));
            // Whether the icon is an image is decided from its text alone.
            chip.isImage = phrase::isImageIcon(chip.icon);
            item.chips.append(chip);
        }
        out.append(item);
    }
    return out;
}

void insertPhraseIntoWindow(SingleChatWindow *window, const QString &keyword)
{
    if (!window)
        return;
    // Desktop requests focus before and after the edit; mobile requests none.
    const bool desktop = !isMobile();
    if (desktop)
        window->requestFocus();
    // The edit starts at the selection base, and the result carries the new text and the new
    // cursor position.
    const PhraseInsertion r = insertPhrase(window->inputText(), window->selectionBase(), keyword);
    window->setInputText(r.text);
    window->setSelectionBase(r.cursor);
    // A window without a controller still gets the new text; with one, the controller receives the
    // same text.
    if (window->controller())
        window->controller()->setSendMessages(r.text);
    if (desktop)
        window->requestFocus();
}

PhraseListModel::PhraseListModel(QObject *parent) : QAbstractListModel(parent) {}

int PhraseListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PhraseListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PhraseItem &item = m_items.at(index.row());
    switch (role) {
    case IsPhraseRole:
        return item.isPhrase;
    case HasTitleRole:
        return item.hasTitle;
    case TitleRole:
        return item.title;
    case ChipsRole: {
        QVariantList chips;
        for (const PhraseChip &c : item.chips)
            chips.append(c.toMap());
        return chips;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> PhraseListModel::roleNames() const
{
    return {
        {IsPhraseRole, "isPhrase"}, {HasTitleRole, "hasTitle"}, {TitleRole, "title"}, {ChipsRole, "chips"}};
}

void PhraseListModel::setEntries(const QJsonArray &hepler)
{
    // A configuration edit that leaves the helper list alone keeps the items (and their
    // entrance) as they are.
    if (m_loaded && hepler == m_hepler)
        return;
    m_loaded = true;
    const int before = int(m_items.size());
    beginResetModel();
    m_hepler = hepler;
    m_items = phrase::readEntries(hepler);
    endResetModel();
    // countChanged fires only when the number of items differs.
    if (before != m_items.size())
        Q_EMIT countChanged();
}

PhraseEditorPageState::PhraseEditorPageState(QObject *parent)
    : QObject(parent)
    , m_items(new PhraseListModel(this))
{}

void PhraseEditorPageState::setWindow(SingleChatWindow *window)
{
    if (m_window == window)
        return;
    // The old configuration's connection is dropped first, so only the current window's
    // configuration triggers reloads.
    disconnect(m_configWatch);
    m_window = window;
    SingleChatControllerInterface *controller = window ? window->controller() : nullptr;
    if (controller && controller->configObject())
        m_configWatch = connect(controller->configObject(), &SingleChatConfig::changed, this,
                                &PhraseEditorPageState::reload);
    // Reloaded at once so the items match the new window; a null window gives an empty list.
    reload();
    Q_EMIT windowChanged();
}

void PhraseEditorPageState::reload()
{
    SingleChatControllerInterface *controller = m_window ? m_window->controller() : nullptr;
    SingleChatConfig *config = controller ? controller->configObject() : nullptr;
    // A missing window, controller or configuration loads an empty array.
    m_items->setEntries(config ? config->hepler() : QJsonArray());
}

// A null window is ignored by insertPhraseIntoWindow.
void PhraseEditorPageState::onTap(const QString &keyword) { insertPhraseIntoWindow(m_window, keyword); }

} // namespace tolven
