/*
 * Keeps the favourites list model and a parallel list of ids in step and saves them under one
 * store key. On construction initFavList reads the stored array and turns each entry into a
 * Favorite with Favorite::fromMap, keeping the stored order; entries that fail go to m_unreadable.
 * Each add or delete changes the model and the id list together and emits favoriteIdsChanged when
 * the ids change. It then calls _saveFavList, which rewrites the whole array from the model,
 * followed by the unreadable entries. The map overloads used from QML convert with the same
 * fromMap rules.
 */
#include "favorite_controller.h"

#include "chat_support.h"

#include <tolven/core/log.h>
#include <tolven/store/json_store.h>

#include <QJsonDocument>

namespace tolven {

// ---------------------------------------------------------------- FavoriteListModel

FavoriteListModel::FavoriteListModel(QObject *parent) : ListModelBase(parent) {}

QVariant FavoriteListModel::dataAt(int row, int role) const
{
    const Favorite &f = m_items.at(row);
    switch (role) {
    case IdRole:
        return f.id();
    case FromRole:
        return f.from();
    case TagRole:
        return f.tag();
    case TimeRole:
        return f.time();
    case ElementRole:
        return f.element().toVariantMap();
    // DisplayRole and ContentRole both give the prompt, so a plain view shows it without naming a
    // role.
    case Qt::DisplayRole:
    case ContentRole:
        return f.getContent();
    case ImgRole:
        // A missing url and a non-text url both reach QML as an empty string.
        return f.getImg().value_or(QString());
    case HasImgRole:
        return f.hasImg();
    case FavoriteRole:
        return f.toVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> FavoriteListModel::roleNames() const
{
    return {
        {IdRole, "id"},     {FromRole, "from"},       {TagRole, "tag"},
        {TimeRole, "time"}, {ElementRole, "element"}, {ContentRole, "content"},
        {ImgRole, "img"},   {HasImgRole, "hasImg"},   {FavoriteRole, "favorite"},
    };
}

QVariantMap FavoriteListModel::get(int row) const
{
    // An out-of-range row gives an empty map instead of failing.
    return hasRow(row) ? m_items.at(row).toVariant() : QVariantMap();
}

void FavoriteListModel::append(const Favorite &favorite) { insertItem(m_items, count(), favorite); }

void FavoriteListModel::prepend(const Favorite &favorite) { insertItem(m_items, 0, favorite); }

void FavoriteListModel::removeAt(int row)
{
    if (hasRow(row))
        takeItem(m_items, row);
}

// ---------------------------------------------------------------- FavoriteController

FavoriteController::FavoriteController(store::JsonStore *store, QObject *parent)
    : QObject(parent)
    , m_favoriteList(new FavoriteListModel(this))
    , m_store(store ? store : currentUserStore())
{
    // Runs inside the constructor, so its favoriteIdsChanged comes before anyone can be connected;
    // readers must take favoriteIds afterwards.
    initFavList();
}

FavoriteController::~FavoriteController() = default;

void FavoriteController::initFavList()
{
    if (!m_store) {
        qCWarning(lcApp) << "favourites: no user store; the list starts empty";
        return;
    }
    const QJsonValue stored = m_store->read(kStoreKey);
    // Nothing stored yet: an empty list with nothing to keep.
    if (stored.isUndefined() || stored.isNull())
        return;
    if (!stored.isArray()) {
        qCWarning(lcApp)
            << "favourites: the stored value is not a list; it is kept as an entry of the next save";
        // The whole non-list value is kept, so the next save writes it as one entry after the
        // favourites instead of dropping it.
        m_unreadable.append(stored);
        return;
    }
    const QJsonArray list = stored.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonValue entry = list.at(i);
        if (entry.isObject())
            chatLog(QStringLiteral("::: list element: ") +
                QString::fromUtf8(QJsonDocument(entry.toObject()).toJson(QJsonDocument::Compact)));
        QString why;
        const std::optional<Favorite> favorite = Favorite::fromMap(entry, &why);
        if (!favorite) {
            qCWarning(lcApp).noquote() << "favourites: skipped stored entry" << i << "(" + why + ")";
            m_unreadable.append(entry);
            continue;
        }
        m_favoriteList->append(*favorite);
        // Here the ids mirror the model row for row; duplicate ids are not merged.
        m_favoriteIds.append(favorite->id());
    }
    // One signal for the whole load, and none when nothing was read.
    if (!m_favoriteIds.isEmpty())
        Q_EMIT favoriteIdsChanged();
}

void FavoriteController::addFav(const QJsonObject &element, const QString &from, const QString &tag)
{
    addFav2(Favorite(element, from, tag));
}

void FavoriteController::addFav(const QVariantMap &element, const QString &from, const QString &tag)
{
    addFav(QJsonObject::fromVariantMap(element), from, tag);
}

void FavoriteController::addFav2(const Favorite &favorite)
{
    // Newest first: the model and the ids are both prepended so their orders stay equal. No check
    // for an existing id, so the same id added twice gives two rows.
    m_favoriteList->prepend(favorite);
    m_favoriteIds.prepend(favorite.id());
    Q_EMIT favoriteIdsChanged();
    _saveFavList();
}

void FavoriteController::addFav2(const QVariantMap &favorite)
{
    QString why;
    // Unlike addFav, the map's own id and time are kept, so a removed favourite comes back as it
    // was.
    const auto f = Favorite::fromMap(QJsonObject::fromVariantMap(favorite), &why);
    if (!f) {
        qCWarning(lcApp).noquote() << "favourites: not added (" + why + ")";
        return;
    }
    addFav2(*f);
}

void FavoriteController::deleteFav(const Favorite &favorite)
{
    const auto &items = m_favoriteList->items();
    for (int i = 0; i < items.size(); ++i) {
        // Equality is by id only, so a Favorite carrying just an id, as deleteFavById builds,
        // finds the row.
        if (items.at(i) == favorite) {
            m_favoriteList->removeAt(i);
            break;
        }
    }
    // removeOne drops only the first matching id, just as only the first matching row goes above.
    if (m_favoriteIds.removeOne(favorite.id()))
        Q_EMIT favoriteIdsChanged();
    _saveFavList();
}

void FavoriteController::deleteFav(const QVariantMap &favorite)
{
    QString why;
    // A map that fromMap rejects removes nothing and triggers no save.
    const auto f = Favorite::fromMap(QJsonObject::fromVariantMap(favorite), &why);
    if (!f) {
        qCWarning(lcApp).noquote() << "favourites: nothing removed (" + why + ")";
        return;
    }
    deleteFav(*f);
}

void FavoriteController::deleteFavById(const QString &id)
{
    // With a non-empty id the constructor keeps it as it is; an empty id would become a new UUID
    // and match nothing.
    deleteFav(Favorite(QJsonObject(), QString(), QString(), id));
}

void FavoriteController::_saveFavList()
{
    if (!m_store) {
        qCWarning(lcApp) << "favourites: no user store; not saved";
        return;
    }
    QJsonArray list;
    for (const Favorite &f : m_favoriteList->items())
        list.append(f.toMap());
    // Damaged entries stay in the store, after the readable ones.
    for (const QJsonValue &v : std::as_const(m_unreadable))
        list.append(v);
    // Writes the key whole, so every add or delete rewrites every favourite.
    m_store->write(kStoreKey, list);
}

} // namespace tolven
