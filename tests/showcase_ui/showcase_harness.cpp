/*
 * Runs a loopback gallery backend and a per-user favourites store for the QML tests of the
 * showcase screens. The constructor installs the fake file dialogs, sends every loopback request
 * to answer(), and initializes a backend client against that server; reset() then gives each test
 * a new user with a store of its own. answer() serves either generated PNG pictures for
 * "/img/WxH.png" paths or JSON pages of ShowCase rows, built from the counts given to setRows and
 * cut by skip and limit. Controllers made by newController record each page they ask for into
 * m_asked, which pagesAsked returns.
 */
#include "showcase_harness.h"

#include "test_dialogs.h"
#include "test_env.h"

#include <favorite_controller.h>
#include <service_registry.h>
#include <showcase_controller.h>

#include <QBuffer>
#include <QClipboard>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPainter>
#include <QQmlEngine>
#include <QUrlQuery>
#include <qcorotask.h>

namespace tolven::test {

namespace {

// The fill hue depends on the size, so pictures of different sizes look different: 240x180 gives
// (1680 + 2340) % 360 = 60. The white diagonal keeps the picture from being one flat colour.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((width * 7 + height * 13) % 360, 120, 220));
    QPainter p(&image);
    p.setPen(QPen(Qt::white, 4));
    p.drawLine(0, 0, width, height);
    p.end();
    return pngBytes(image);
}

// Picture heights, cycled by row index in answer(): row n uses kHeights[n % 4], so the fifth row
// (n = 4) is 240x180 again.
const int kHeights[] = {180, 320, 240, 400};

} // namespace

ShowcaseHarness::ShowcaseHarness(TestEnv *env, bool stack, QObject *parent)
    : QuickHarness(env, parent)
    , m_stack(stack)
    , m_dialogs(std::make_unique<FakeDialogs>())
{
    // From here on the save dialog returns m_dialogs->answer; the destructor uninstalls it again.
    FileDialogs::install(m_dialogs.get());
    m_server.setHandler([this](const FakeRequest &r) { return answer(r); });
    parse::ParseConfig config;
    config.serverUrl = m_server.url();
    config.applicationId = QStringLiteral("gallery-test");
    config.clientKey = QStringLiteral("gallery-key");
    config.dataDir = m_dataDir.path();
    config.secretStorage = parse::ParseConfig::SecretStorage::File;
    m_client = std::make_unique<parse::ParseClient>();
    // Blocks until the client is ready; m_nam is the same manager that downloadMd5 uses.
    QCoro::waitFor(m_client->initialize(config, &m_nam));
}

ShowcaseHarness::~ShowcaseHarness() { FileDialogs::install(nullptr); }

QObject *ShowcaseHarness::favorites() const { return findService<FavoriteController>(); }

void ShowcaseHarness::reset()
{
    m_rows.clear();
    m_failing = false;
    m_server.clear();
    m_asked.clear();
    // The earlier user's store goes before its folder.
    std::unique_ptr<QTemporaryDir> earlierDir = std::move(m_storeDir);
    m_storeDir = std::make_unique<QTemporaryDir>();
    // The name counts up from "user1", so each reset opens a store under a name not used before in
    // this run.
    openStore(QStringLiteral("user%1").arg(++m_userCount));
    // Only now is the earlier folder deleted, because openStore has already reset the earlier
    // store.
    earlierDir.reset();
    clearToasts();
    QGuiApplication::clipboard()->clear();
}

void ShowcaseHarness::openStore(const QString &name)
{
    m_store.reset(); // written out before the same user's store opens again
    QString error;
    // A store that cannot be opened ends the whole test run through qFatal.
    store::JsonStore *s = QCoro::waitFor(store::JsonStore::open(m_storeDir->path(), name, &error));
    if (!s)
        qFatal("store: %s", qPrintable(error));
    m_storeName = name;
    putService(new FavoriteController(s, s));
    // m_store takes the store only after the controller on it is registered.
    m_store.reset(s);
    Q_EMIT favoritesChanged();
}

// Reopens the same name in the same m_storeDir, so the files written by the closed store are
// loaded again.
void ShowcaseHarness::restart() { openStore(m_storeName); }

QString ShowcaseHarness::answerSaveDialog()
{
    // A new folder on each call; the earlier folder and its saved file are deleted with it.
    m_saveDir = std::make_unique<QTemporaryDir>();
    m_dialogs->answer = m_saveDir->filePath(QStringLiteral("saved.png"));
    return m_dialogs->answer;
}

QString ShowcaseHarness::fileMd5(const QString &path) const
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // A readable empty file still gives the MD5 of no bytes, whereas downloadMd5 returns an empty
    // string for an empty body.
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
}

QString ShowcaseHarness::downloadMd5(const QString &url)
{
    QNetworkReply *reply = m_nam.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Spins a local event loop until the reply finishes, so the call blocks its caller.
    loop.exec();
    const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return bytes.isEmpty()
               ? QString()
               : QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

void ShowcaseHarness::setRows(const QString &type, int count) { m_rows.insert(type, count); }

QObject *ShowcaseHarness::newController()
{
    auto *c = new ShowcaseController;
    // Only without stack does the controller get the client aimed at the loopback server.
    if (!m_stack)
        c->setParseClient(m_client.get());
    connect(c, &ShowcaseController::pageRequested, this,
            [this](const QString &type, int page) { m_asked[type] << page; });
    // QML's garbage collector may delete the controller, since the caller in QML owns it.
    QQmlEngine::setObjectOwnership(c, QQmlEngine::JavaScriptOwnership);
    return c;
}

QString ShowcaseHarness::pictureUrl(int width, int height) const
{
    QString base = m_server.url();
    // Drops the trailing "/parse" from the server address, so pictures are served from the root.
    base.chop(QStringLiteral("/parse").size());
    return QStringLiteral("%1/img/%2x%3.png").arg(base).arg(width).arg(height);
}

FakeReply ShowcaseHarness::answer(const FakeRequest &request)
{
    const QUrl target(QString::fromUtf8(request.target));
    const QString path = target.path();
    if (path.startsWith(QStringLiteral("/img/"))) {
        // "/img/240x320.png" loses its first five and last four characters, leaving "240x320",
        // which splits into "240" and "320".
        const QStringList size = path.mid(5).chopped(4).split(u'x');
        if (size.size() != 2)
            return FakeReply{404, "{}"};
        return FakeReply{200, png(size.at(0).toInt(), size.at(1).toInt()), "image/png"};
    }
    if (path != QStringLiteral("/parse/classes/ShowCase"))
        return FakeReply{404, R"({"code":119,"error":"not here"})"};
    // The failing switch covers only gallery queries; pictures are still served.
    if (m_failing)
        return FakeReply{500, R"({"code":1,"error":"down"})"};
    const QUrlQuery query(target);
    const QJsonObject where = QJsonDocument::fromJson(
        query.queryItemValue(QStringLiteral("where"), QUrl::FullyDecoded).toUtf8()).object();
    const QString type = where.value(QStringLiteral("type")).toString();
    const int skip = query.queryItemValue(QStringLiteral("skip")).toInt();
    // A missing skip reads as 0, and a missing limit as 100.
    const int limit = query.hasQueryItem(QStringLiteral("limit"))
                      ? query.queryItemValue(QStringLiteral("limit")).toInt() : 100;
    QJsonArray rows;
    // A type that was never set has a count of 0 and gives no rows. With 25 rows, skip 20 and
    // limit 10, n runs from 20 to 24.
    for (int n = skip; n < qMin(m_rows.value(type), skip + limit); ++n) {
        // The ids are 1-based and two digits wide, so type "a" at n = 0 gives "a01".
        const QString id = QStringLiteral("%1%2").arg(type).arg(n + 1, 2, 10, QLatin1Char('0'));
        QJsonObject row;
        row.insert(QStringLiteral("objectId"), id);
        row.insert(QStringLiteral("type"), type);
        row.insert(QStringLiteral("prompt"), QStringLiteral("A prompt for %1").arg(id));
        row.insert(QStringLiteral("params"), QStringLiteral("--ar 3:4 --v 5"));
        row.insert(QStringLiteral("url"), pictureUrl(240, kHeights[n % 4]));
        rows.append(row);
    }
    QJsonObject reply;
    reply.insert(QStringLiteral("results"), rows);
    return FakeReply{200, QJsonDocument(reply).toJson(QJsonDocument::Compact)};
}

QVariantList ShowcaseHarness::pagesAsked(const QString &type) const { return m_asked.value(type); }

QStringList ShowcaseHarness::pictureRequests() const
{
    QStringList out;
    for (const FakeRequest &r : m_server.requests())
        if (r.target.startsWith("/img/"))
            out << QString::fromUtf8(r.target);
    return out;
}

QVariantList ShowcaseHarness::storedFavorites() const
{
    // Gives an empty list until reset() has opened a store.
    return m_store ? m_store->read(FavoriteController::kStoreKey).toArray().toVariantList() : QVariantList();
}

void ShowcaseHarness::seedFavorite(const QVariantMap &element, const QString &from, const QString &tag,
                                   double timeMs)
{
    // Does nothing while no FavoriteController is registered.
    if (auto *f = findService<FavoriteController>())
        f->addFav2(Favorite(QJsonObject::fromVariantMap(element), from, tag, QString(), qint64(timeMs)));
}

} // namespace tolven::test
