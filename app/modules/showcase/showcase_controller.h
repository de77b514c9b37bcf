#pragma once
// The image gallery's data: one paged list per type, filled 20 rows a page from the backend
// class "ShowCase", items that are already favourites marked. Each opening of the gallery
// makes its own controller; it is not registered.

#include "list_model.h"
#include "showcase.h"

#include <tolven/parse/parse_client.h>

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace tolven {

class FavoriteController;

// The items of one type, with the paging state of that type.
class ShowcaseListModel : public tolven::ListModelBase // qualified: the QML type registrar needs it
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the showcase controller")
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(bool loading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY stateChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY stateChanged)
    Q_PROPERTY(int nextPage READ nextPage NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ hasFailed NOTIFY stateChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        PromptRole,
        ParamsRole,
        UrlRole,
        IsFavRole,
        TypeRole,
        ShowcaseRole, // the JSON form
        ItemRole,     // the item as a typed value
    };
    Q_ENUM(Role)

    explicit ShowcaseListModel(const QString &type, QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    QString type() const { return m_type; }
    const QList<Showcase> &items() const { return m_items; }
    const Showcase &at(int row) const { return m_items.at(row); }
    Q_INVOKABLE QVariantMap get(int row) const;
    // The row's item as a typed value (the detail page's item); empty for another row.
    Q_INVOKABLE tolven::Showcase itemAt(int row) const;
    // The gallery pages mark and unmark an item once it is loaded.
    Q_INVOKABLE void setFav(int row, bool isFav);

    // A request for this type is on its way.
    bool isLoading() const { return m_loading; }
    // An answer for this type has arrived, successful or not; never turns false again.
    bool isLoaded() const { return m_loaded; }
    // No page has come back short of 20 rows yet, so a further one may exist.
    bool hasMore() const { return m_hasMore; }
    // The page the next loadNextPage asks for; it advances only on success.
    int nextPage() const { return m_nextPage; }
    // The latest answer was a failure: the same page may be asked again, but not unasked.
    bool hasFailed() const { return m_failed; }

    void append(const QList<Showcase> &items);
    void setLoading(bool on);
    void setAnswered(bool success, int page, int rows);

Q_SIGNALS:
    void stateChanged();

private:
    int itemCount() const override { return int(m_items.size()); }
    QVariant dataAt(int row, int role) const override;

    QList<Showcase> m_items;

    QString m_type;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_hasMore = true;
    bool m_failed = false;
    int m_nextPage = 1;
};

class ShowcaseController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tolven::ShowcaseListModel *hotList READ hotList CONSTANT)
    Q_PROPERTY(tolven::ShowcaseListModel *risingList READ risingList CONSTANT)
    Q_PROPERTY(tolven::ShowcaseListModel *newList READ newList CONSTANT)
    Q_PROPERTY(tolven::ShowcaseListModel *topList READ topList CONSTANT)
    Q_PROPERTY(bool hotLoaded READ hotLoaded NOTIFY loadedChanged)
    Q_PROPERTY(bool risingLoaded READ risingLoaded NOTIFY loadedChanged)
    Q_PROPERTY(bool newLoaded READ newLoaded NOTIFY loadedChanged)
    Q_PROPERTY(bool topLoaded READ topLoaded NOTIFY loadedChanged)
public:
    static constexpr int kPageSize = 20;
    static QStringList types();

    explicit ShowcaseController(QObject *parent = nullptr);
    ~ShowcaseController() override;

    ShowcaseListModel *hotList() const { return m_hotList; }
    ShowcaseListModel *risingList() const { return m_risingList; }
    ShowcaseListModel *newList() const { return m_newList; }
    ShowcaseListModel *topList() const { return m_topList; }
    bool hotLoaded() const { return m_hotList->isLoaded(); }
    bool risingLoaded() const { return m_risingList->isLoaded(); }
    bool newLoaded() const { return m_newList->isLoaded(); }
    bool topLoaded() const { return m_topList->isLoaded(); }
    // The list of "Hot", "Rising", "New" or "Top"; nullptr for another type.
    Q_INVOKABLE tolven::ShowcaseListModel *listOf(const QString &type) const;

    // Loads page `page` (1 for the first) of type and appends its rows. Ignored while a
    // request for that type is on its way. Callers do not wait.
    Q_INVOKABLE void getShowcaseList(const QString &type, int page);
    QCoro::Task<> getShowcaseListTask(QString type, int page);
    // Asks for the type's next page (the same page again after a failure) while more may
    // come and none is on its way; the grid calls it when it is scrolled to its end.
    // Returns whether a request went out.
    Q_INVOKABLE bool loadNextPage(const QString &type);
    // For a grid that cannot scroll to its end because it is no taller than its view: asks
    // for the next page at once while more may come. Does not retry after a failed answer,
    // which would ask a failing server again and again; a scroll does.
    Q_INVOKABLE bool fillView(const QString &type, qreal contentHeight, qreal viewHeight);

    // The backend client the queries go to (tests); nullptr: the program's one.
    void setParseClient(parse::ParseClient *client) { m_client = client; }

Q_SIGNALS:
    void loadedChanged();
    // A query for that page went out.
    void pageRequested(const QString &type, int page);

private:
    ShowcaseListModel *m_hotList;
    ShowcaseListModel *m_risingList;
    ShowcaseListModel *m_newList;
    ShowcaseListModel *m_topList;
    QPointer<FavoriteController> m_favoriteController;
    QPointer<parse::ParseClient> m_client;
};

} // namespace tolven
