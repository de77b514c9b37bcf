#pragma once
// The signed-in user's favourites, newest first, kept under "favorite_key_" in that user's
// own store. The message action bar, the photo preview, the galleries and the favourites
// pages add, remove and test them; nothing goes to the backend.

#include "favorite.h"
#include "list_model.h"

#include <tolven/store/json_store.h>

#include <QAbstractListModel>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class FavoriteListModel : public tolven::ListModelBase // qualified: the QML type registrar needs it
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the favourites controller")
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        FromRole,
        TagRole,
        TimeRole,
        ElementRole,
        ContentRole, // the element's "prompt"
        ImgRole,     // the element's "url", empty when absent
        HasImgRole,
        FavoriteRole, // the whole stored map
    };
    Q_ENUM(Role)

    explicit FavoriteListModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    const QList<Favorite> &items() const { return m_items; }
    const Favorite &at(int row) const { return m_items.at(row); }
    Q_INVOKABLE QVariantMap get(int row) const;

    void append(const Favorite &favorite);
    void prepend(const Favorite &favorite);
    void removeAt(int row);

private:
    int itemCount() const override { return int(m_items.size()); }
    QVariant dataAt(int row, int role) const override;

    QList<Favorite> m_items;
};

class FavoriteController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered at sign-in")
    Q_PROPERTY(tolven::FavoriteListModel *favoriteList READ favoriteList CONSTANT)
    Q_PROPERTY(QStringList favoriteIds READ favoriteIds NOTIFY favoriteIdsChanged)
    Q_PROPERTY(int count READ getFavCnt NOTIFY favoriteIdsChanged)
public:
    static inline const QString kStoreKey = QStringLiteral("favorite_key_");

    // store nullptr: the signed-in user's store at this moment; the controller only ever
    // writes that one. Loads the stored favourites at once.
    explicit FavoriteController(store::JsonStore *store = nullptr, QObject *parent = nullptr);
    ~FavoriteController() override;

    FavoriteListModel *favoriteList() const { return m_favoriteList; }
    QStringList favoriteIds() const { return m_favoriteIds; }
    store::JsonStore *store() const { return m_store.data(); }

    // Loads the stored favourites in their order; damaged entries are skipped (and kept in
    // the store as they are).
    void initFavList();

    void addFav(const QJsonObject &element, const QString &from, const QString &tag);
    Q_INVOKABLE void addFav(const QVariantMap &element, const QString &from, const QString &tag);
    // Puts back a favourite as it is (photo preview, text-favourite page).
    void addFav2(const Favorite &favorite);
    // favorite: a map in the stored form (FavoriteRole / get()).
    Q_INVOKABLE void addFav2(const QVariantMap &favorite);
    // Removes the first favourite with the same id; saves also when there is none.
    void deleteFav(const Favorite &favorite);
    Q_INVOKABLE void deleteFav(const QVariantMap &favorite);
    Q_INVOKABLE void deleteFavById(const QString &id);
    Q_INVOKABLE bool checkFav(const QString &id) const { return m_favoriteIds.contains(id); }
    Q_INVOKABLE int getFavCnt() const { return int(m_favoriteIds.size()); }

    // Writes the whole list (not awaited).
    void _saveFavList();

Q_SIGNALS:
    void favoriteIdsChanged();

private:
    FavoriteListModel *m_favoriteList;
    QStringList m_favoriteIds;
    QPointer<store::JsonStore> m_store;
    QJsonArray m_unreadable; // damaged stored entries, written back untouched
};

} // namespace tolven
