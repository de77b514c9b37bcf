#pragma once
// Harness of the gallery and favourites screens: a signed-in user's favourites on a store of
// their own, and a small backend on loopback that serves gallery pages and pictures of
// given sizes (so tiles, paging and the picture cache run as in the program).

#include "fake_http_server.h"
#include "quick_harness.h"

#include <tolven/parse/parse_client.h>
#include <tolven/store/json_store.h>

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTemporaryDir>
#include <QVariantList>
#include <memory>

namespace tolven {
class FavoriteController;
}

namespace tolven::test {

// QML singleton "Gallery" of the module ShowcaseTest.
class ShowcaseHarness : public QuickHarness
{
    Q_OBJECT
    Q_PROPERTY(QObject *favorites READ favorites NOTIFY favoritesChanged)
public:
    // stack: gallery controllers ask the local stack (the program's backend client, set up
    // by the caller) instead of the loopback server.
    explicit ShowcaseHarness(TestEnv *env, bool stack = false, QObject *parent = nullptr);
    ~ShowcaseHarness() override;

    QObject *favorites() const;

    // A fresh user (empty favourites on a new store), a server without rows that answers,
    // no toasts, an empty clipboard.
    Q_INVOKABLE void reset();
    // How many rows of type the server has; pictures are 240 px wide and of varied heights.
    Q_INVOKABLE void setRows(const QString &type, int count);
    // Every gallery query fails.
    Q_INVOKABLE void setFailing(bool on) { m_failing = on; }
    // A gallery controller on this server, owned by the caller (QML).
    Q_INVOKABLE QObject *newController();
    // The pages asked of type by the controllers made since the last reset, in order.
    Q_INVOKABLE QVariantList pagesAsked(const QString &type) const;
    Q_INVOKABLE QString pictureUrl(int width, int height) const;
    // Requests for pictures so far (paths).
    Q_INVOKABLE QStringList pictureRequests() const;

    // The favourites as the store holds them now.
    Q_INVOKABLE QVariantList storedFavorites() const;
    // Adds a favourite made at timeMs (the element's "id" as its id).
    Q_INVOKABLE void seedFavorite(const QVariantMap &element, const QString &from, const QString &tag,
                                  double timeMs);
    // The same user's favourites after a restart: the store closed (written out) and opened
    // again, a new favourites controller loading it.
    Q_INVOKABLE void restart();
    // The save dialog's answer from now on: a new file in a folder of this run.
    Q_INVOKABLE QString answerSaveDialog();
    // MD5 (hex) of a file, and of what an address serves; empty when unreadable.
    Q_INVOKABLE QString fileMd5(const QString &path) const;
    Q_INVOKABLE QString downloadMd5(const QString &url);

Q_SIGNALS:
    void favoritesChanged();

private:
    FakeReply answer(const FakeRequest &request);
    void openStore(const QString &name);

    FakeHttpServer m_server;
    QNetworkAccessManager m_nam;
    std::unique_ptr<parse::ParseClient> m_client;
    QTemporaryDir m_dataDir;
    std::unique_ptr<QTemporaryDir> m_storeDir;
    std::unique_ptr<store::JsonStore> m_store;
    QHash<QString, int> m_rows;
    QHash<QString, QVariantList> m_asked;
    bool m_stack = false;
    QString m_storeName;
    std::unique_ptr<QTemporaryDir> m_saveDir;
    std::unique_ptr<class FakeDialogs> m_dialogs;
    bool m_failing = false;
    int m_userCount = 0;
};

} // namespace tolven::test
