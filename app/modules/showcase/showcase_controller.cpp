/*
 * Loads the gallery's four lists from the backend page by page. Each type has its own
 * ShowcaseListModel, which holds its items and its paging state: loading, loaded, failed, next
 * page, and whether more may come. The controller's coroutine asks the backend's "ShowCase" class
 * for one page of a type, turns the rows into items marked as favourites or not, appends them and
 * records the answer on the list. loadNextPage and fillView guard it for QML: the first goes on
 * only when nothing is loading and more may come, the second only while the items do not fill the
 * view.
 */
#include "showcase_controller.h"

#include "favorite_controller.h"
#include "service_registry.h"

#include <tolven/core/log.h>
#include <tolven/parse/parse_client.h>
#include <tolven/parse/parse_query.h>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

// ---------------------------------------------------------------- ShowcaseListModel

ShowcaseListModel::ShowcaseListModel(const QString &type, QObject *parent)
    : ListModelBase(parent)
    , m_type(type)
{}

QVariant ShowcaseListModel::dataAt(int row, int role) const
{
    const Showcase &s = m_items.at(row);
    switch (role) {
    case IdRole:
        return s.id;
    case Qt::DisplayRole:
    case PromptRole:
        return s.prompt;
    case ParamsRole:
        return s.params;
    case UrlRole:
        return s.url;
    case IsFavRole:
        return s.isFav;
    case TypeRole:
        return s.type;
    case ShowcaseRole:
        return s.toJson();
    case ItemRole:
        return QVariant::fromValue(s);
    default:
        return {};
    }
}

QHash<int, QByteArray> ShowcaseListModel::roleNames() const
{
    return {{IdRole, "id"},       {PromptRole, "prompt"}, {ParamsRole, "params"},     {UrlRole, "url"},
            {IsFavRole, "isFav"}, {TypeRole, "type"},     {ShowcaseRole, "showcase"}, {ItemRole, "item"}};
}

QVariantMap ShowcaseListModel::get(int row) const
{
    // A row out of range gives an empty map, as itemAt gives an empty item.
    return hasRow(row) ? m_items.at(row).toJson() : QVariantMap();
}

Showcase ShowcaseListModel::itemAt(int row) const { return hasRow(row) ? m_items.at(row) : Showcase(); }

void ShowcaseListModel::setFav(int row, bool isFav)
{
    if (!hasRow(row) || m_items.at(row).isFav == isFav)
        return;
    m_items[row].isFav = isFav;
    // Every role that carries isFav is announced, the whole-item roles included.
    announceRowChanged(row, {IsFavRole, ShowcaseRole, ItemRole});
}

void ShowcaseListModel::append(const QList<Showcase> &items) { insertItems(m_items, count(), items); }

void ShowcaseListModel::setLoading(bool on)
{
    if (m_loading == on)
        return;
    m_loading = on;
    Q_EMIT stateChanged();
}

// A failed answer leaves the next page and hasMore as they were, so the next load asks for the
// same page again.
void ShowcaseListModel::setAnswered(bool success, int page, int rows)
{
    m_loading = false;
    m_loaded = true;
    m_failed = !success;
    if (success) {
        m_nextPage = page + 1;
        // A full page means more may follow. kPageSize rows ask for another page, and fewer end
        // the list.
        m_hasMore = rows >= ShowcaseController::kPageSize;
    }
    Q_EMIT stateChanged();
}

// ---------------------------------------------------------------- ShowcaseController

QStringList ShowcaseController::types()
{
    return {QStringLiteral("Hot"), QStringLiteral("Rising"), QStringLiteral("New"), QStringLiteral("Top")};
}

ShowcaseController::ShowcaseController(QObject *parent)
    : QObject(parent)
    , m_hotList(
          new ShowcaseListModel(QStringLiteral("Hot"), this))
          , m_risingList(new ShowcaseListModel(QStringLiteral("Rising"), this))
                         , m_newList(new ShowcaseListModel(QStringLiteral("New"), this))
                                     , m_topList(new ShowcaseListModel(QStringLiteral("Top"), this))
                                                 , m_favoriteController(findService<FavoriteController>())
{
    // A state change on any of the lists reaches QML as one loadedChanged.
    for (ShowcaseListModel *list : {m_hotList, m_risingList, m_newList, m_topList})
        connect(list, &ShowcaseListModel::stateChanged, this, &ShowcaseController::loadedChanged);
}

ShowcaseController::~ShowcaseController() = default;

ShowcaseListModel *ShowcaseController::listOf(const QString &type) const
{
    if (type == QLatin1String("Hot"))
        return m_hotList;
    if (type == QLatin1String("Rising"))
        return m_risingList;
    if (type == QLatin1String("New"))
        return m_newList;
    if (type == QLatin1String("Top"))
        return m_topList;
    return nullptr;
}

void ShowcaseController::getShowcaseList(const QString &type, int page) { getShowcaseListTask(type, page); }

bool ShowcaseController::loadNextPage(const QString &type)
{
    ShowcaseListModel *list = listOf(type);
    if (!list || list->isLoading() || !list->hasMore())
        return false;
    getShowcaseListTask(type, list->nextPage());
    return true;
}

bool ShowcaseController::fillView(const QString &type, qreal contentHeight, qreal viewHeight)
{
    ShowcaseListModel *list = listOf(type);
    // No load comes before the first answer, after a failure or in a view not yet laid out.
    // Content 600 px high in an 800 px view loads another page; 900 px does not.
    if (!list || !list->isLoaded() || list->hasFailed() || viewHeight <= 0 || contentHeight > viewHeight)
        return false;
    return loadNextPage(type);
}

QCoro::Task<> ShowcaseController::getShowcaseListTask(QString type, int page)
{
    QPointer<ShowcaseListModel> list(listOf(type));
    if (!list) {
        qCWarning(lcApp).noquote() << "showcase: no list for type" << type;
        co_return;
    }
    // One request per type at a time: a second tap while one runs would load a page twice.
    if (list->isLoading())
        co_return;
    // Page 3 skips 2 × kPageSize rows, and pages below 1 count as page 1.
    page = qMax(1, page);
    QPointer<ShowcaseController> self(this);
    // Marked as loading before the wait, so a call that comes in meanwhile stops at the check
    // above.
    list->setLoading(true);
    Q_EMIT pageRequested(type, page);

    parse::ParseQuery query(u"ShowCase"_s, m_client.data());
    query.whereEqualTo(u"type"_s, type);
    query.setLimit(kPageSize);
    query.setSkip((page - 1) * kPageSize);
    const parse::ParseResponse response = co_await query.find();
    // The controller or the list may be gone when the answer arrives; then nothing is touched.
    if (!self || !list)
        co_return;

    if (!response.success) {
        qCDebug(lcApp).noquote() << "showcase: page" << page << "of" << type << "failed, code"
                                 << response.error.code;
        list->setAnswered(false, page, 0);
        co_return;
    }
    const QVariantList rows = response.result.toList();
    QList<Showcase> items;
    for (const QVariant &row : rows) {
        QString why;
        std::optional<Showcase> item = Showcase::fromRow(row.toMap(), &why);
        if (!item) {
            qCWarning(lcApp).noquote() << "showcase: skipped a row of" << type << "(" + why + ")";
            continue;
        }
        // Without a favourite service, no item is a favourite.
        item->isFav = m_favoriteController && m_favoriteController->checkFav(item->id);
        items.append(*item);
    }
    list->append(items);
    // The count includes skipped rows, so a page with skipped rows still counts as full.
    list->setAnswered(true, page, int(rows.size()));
}

} // namespace tolven
