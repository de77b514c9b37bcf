/*
 * Downloads http and https pictures into a per-user private cache folder and returns their local
 * path. fetch checks the address and makes the folder on the thread pool. It then opens or reuses
 * the folder's SQLite index through the sqlite method channel and looks the address up there. A
 * hit whose file still exists returns at once. Otherwise fetch downloads through the shared
 * client, writes the file atomically and records it in the index. Without a messenger or a working
 * index, it looks for a name derived from the address alone.
 */
#include "image_cache.h"

#include "async_io.h"
#include "http.h"
#include "platform.h"

#include <tolven/core/clock.h>
#include <tolven/core/log.h>
#include <tolven/engine/channels.h>
#include <tolven/engine/method_channel.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStandardPaths>
#include <qcoronetworkreply.h>

#include <memory>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace tolven {

namespace {

// The url is the primary key, so each address has one row, and the INSERT OR REPLACE in fetch
// overwrites that row on a refetch.
const char *const kCreateIndex =
    "CREATE TABLE IF NOT EXISTS images (url TEXT PRIMARY KEY, file TEXT NOT NULL, "
    "size INTEGER NOT NULL, fetchedAt INTEGER NOT NULL)";

engine::MethodChannel sqlite()
{
    return engine::MethodChannel(platform::messenger(), QString::fromLatin1(channels::kSqlite));
}

// The shape the plug-in expects: the database id, SQL with ? placeholders, and the values bound to
// them in order.
QVariantMap statement(int db, const QString &sql, const QVariantList &args)
{
    QVariantMap m;
    m.insert(u"id"_s, db);
    m.insert(u"sql"_s, sql);
    m.insert(u"args"_s, args);
    return m;
}

bool isImageSuffix(const QString &suffix)
{
    static const QStringList known = {u"png"_s, u"jpg"_s, u"jpeg"_s, u"gif"_s, u"webp"_s, u"bmp"_s};
    return known.contains(suffix);
}

// Tells the format from its leading bytes when the address has no usable suffix; WEBP also needs
// its tag at offset 8. Bytes it does not recognise give an empty suffix, and so a name without
// one.
QString suffixFromBytes(const QByteArray &b)
{
    if (b.startsWith("\x89PNG"))
        return u"png"_s;
    if (b.startsWith("\xFF\xD8\xFF"))
        return u"jpg"_s;
    if (b.startsWith("GIF8"))
        return u"gif"_s;
    if (b.startsWith("RIFF") && b.mid(8, 4) == "WEBP")
        return u"webp"_s;
    if (b.startsWith("BM"))
        return u"bmp"_s;
    return QString();
}

// Only names this cache makes are taken from the index: anything else is never a path.
bool isCacheName(const QString &name)
{
    // A 40-hex-digit SHA-1 name with an optional lowercase suffix of 3 or 4 letters, matched
    // against the whole string, so a row holding slashes or dots elsewhere is rejected.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(u"[0-9a-f]{40}(\\.[a-z]{3,4})?"_s));
    return re.match(name).hasMatch();
}

// Addresses may carry signatures in their query: logs get the rest only.
QString forLog(const QUrl &url)
{
    // User info, query and fragment are all dropped, which leaves the scheme, host and path.
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

} // namespace

ImageCache &ImageCache::instance()
{
    static ImageCache *cache = new ImageCache; // lives for the process
    return *cache;
}

QString ImageCache::folderIn(const QString &cacheDirectory)
{
    return QDir(cacheDirectory).filePath(u"imageCache"_s);
}

QString ImageCache::makePrivateFolder(const QString &folder)
{
    // Only the parent path is made here; the folder itself is made next, with 0700 on Unix.
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
        return u"Cannot create the picture cache folder"_s;
#ifdef Q_OS_UNIX
    // Made with 0700 from the start, and whatever was there before is checked with lstat:
    // a link, a folder of another user or one open to others is never written into.
    const QByteArray native = QFile::encodeName(folder);
    // An existing entry (EEXIST) goes on to the lstat checks instead of failing here.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return u"Cannot create the picture cache folder"_s;
    struct stat st = {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return u"The picture cache folder is not a private folder of this user"_s;
    // An owned folder that is open to group or others is tightened back to 0700 rather than
    // refused.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return u"Cannot make the picture cache folder private"_s;
#else
    if (!QDir().mkpath(folder))
        return u"Cannot create the picture cache folder"_s;
#endif
    return QString();
}

QString ImageCache::fileNameFor(const QUrl &url, const QByteArray &bytes)
{
    // The hash covers the whole encoded address, so two addresses that differ only in their query
    // get different names.
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex());
    QString suffix = QFileInfo(url.path()).suffix().toLower();
    // For example, a path ending in .PNG gives png, and one ending in .php falls back to the
    // bytes. With no bytes, as in the lookup without an index, it falls back to no suffix.
    if (!isImageSuffix(suffix))
        suffix = suffixFromBytes(bytes);
    return suffix.isEmpty() ? hash : hash + u'.' + suffix;
}

QCoro::Task<int> ImageCache::index(QString folder)
{
    // Each folder's database is opened once and its id reused. A failure is not stored, so the
    // next fetch tries again.
    if (m_indexes.contains(folder))
        co_return m_indexes.value(folder);
    // Without a platform messenger the sqlite plug-in cannot be reached, and -1 makes fetch skip
    // the index.
    if (!platform::messenger())
        co_return -1;
    QVariantMap open;
    open.insert(u"path"_s, QDir(folder).filePath(u"index.sqlite"_s));
    const engine::MethodChannel channel = sqlite();
    auto opening = channel.call(u"openDatabase"_s, open);
    const engine::MethodResponse opened = co_await opening;
    if (!opened.ok()) {
        qCWarning(lcApp).noquote() << "image cache index unavailable:" << opened.describe();
        co_return -1;
    }
    // The plug-in answers openDatabase with the id that later statements must carry.
    const int db = opened.value.toInt();
    auto creating =
        channel.call(u"execute"_s, statement(db, QString::fromLatin1(kCreateIndex), QVariantList()));
    const engine::MethodResponse made = co_await creating;
    if (!made.ok()) {
        qCWarning(lcApp).noquote() << "image cache index unavailable:" << made.describe();
        co_return -1;
    }
    m_indexes.insert(folder, db);
    co_return db;
}

QCoro::Task<QString> ImageCache::lookupIndex(int db, QUrl url)
{
    QVariantList args;
    // Keyed by the fully encoded form, the same form that fetch inserts, so lookups match the
    // stored rows.
    args.append(url.toString(QUrl::FullyEncoded));
    const engine::MethodChannel channel = sqlite();
    auto querying = channel.call(u"query"_s, statement(db, u"SELECT file FROM images WHERE url = ?"_s, args));
    const engine::MethodResponse rows = co_await querying;
    if (!rows.ok()) {
        qCWarning(lcApp).noquote() << "image cache index read failed:" << rows.describe();
        co_return QString();
    }
    // The answer is a list of row maps. Only the first row's file column is used, and the primary
    // key allows at most one row.
    const QVariantList list = rows.value.toList();
    if (list.isEmpty())
        co_return QString();
    const QString name = list.first().toMap().value(u"file"_s).toString();
    // A name that fails the pattern counts as a miss, so the picture is downloaded again.
    if (!isCacheName(name)) {
        qCWarning(lcApp).noquote() << "image cache index row skipped: not a cache file name";
        co_return QString();
    }
    co_return name;
}

QCoro::Task<ImageCache::Entry> ImageCache::fetch(QUrl url)
{
    Entry out;
    // Relative or invalid addresses are refused before any disk or network work.
    if (!url.isValid() || url.isRelative()) {
        out.error = u"Invalid picture address"_s;
        co_return out;
    }
    // Pictures come from the web only: Qt would read file: and qrc: addresses as well.
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s) {
        out.error = u"Unsupported picture address"_s;
        qCWarning(lcApp).noquote() << "picture address refused, scheme:" << scheme;
        co_return out;
    }
    // The user's own cache folder: a fixed name in the shared temporary folder could be made
    // first, or filled with links, by another user.
    auto making = async::run([] {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (base.isEmpty())
            return std::make_pair(QString(), u"No cache folder for pictures"_s);
        const QString folder = folderIn(base);
        return std::make_pair(folder, makePrivateFolder(folder));
    });
    // The folder is resolved and made on the thread pool because that blocks on the file system.
    // The pair holds the folder and the refusal text, which is empty when the folder is usable.
    const std::pair<QString, QString> made = co_await making;
    const QString folder = made.first;
    const QString refusal = made.second;
    if (!refusal.isEmpty()) {
        out.error = refusal;
        qCWarning(lcApp).noquote() << "picture cache unavailable:" << refusal;
        co_return out;
    }

    const int db = co_await index(folder);
    // Without the index, only a name the address alone determines can be found again.
    QString known;
    // db is -1 when the index could not be opened or reached.
    if (db >= 0)
        known = co_await lookupIndex(db, url);
    else
        known = fileNameFor(url);
    if (!known.isEmpty()) {
        const QString path = QDir(folder).filePath(known);
        // A row or name whose file has since been removed falls through to a fresh download.
        if (co_await async::exists(path)) {
            out.path = path;
            out.fromCache = true;
            co_return out;
        }
    }

    // The custom deleter schedules deleteLater on every exit path, including the early error
    // returns.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        MyHttpOverrides::client()->get(QNetworkRequest(url)), [](QNetworkReply *r) { r->deleteLater(); });
    auto downloading = qCoro(reply.get()).waitForFinished();
    co_await downloading;
    if (reply->error() != QNetworkReply::NoError) {
        out.error = reply->errorString();
        qCWarning(lcApp).noquote() << "picture download failed:" << forLog(url) << reply->error();
        co_return out;
    }
    const QByteArray bytes = reply->readAll();
    // A successful but empty body counts as an error, so no empty file is written.
    if (bytes.isEmpty()) {
        out.error = u"The picture is empty"_s;
        qCWarning(lcApp).noquote() << "picture download empty:" << forLog(url);
        co_return out;
    }

    const QString name = fileNameFor(url, bytes);
    const QString path = QDir(folder).filePath(name);
    const QString error = co_await async::writeFile(path, bytes, files::Links::Refuse);
    if (!error.isEmpty()) {
        out.error = error;
        qCWarning(lcApp).noquote() << "picture not cached:" << error;
        co_return out;
    }
    // The row is added only after the file has been written. A failed insert is logged, and the
    // picture is still returned.
    if (db >= 0) {
        QVariantList args;
        args.append(url.toString(QUrl::FullyEncoded));
        args.append(name);
        args.append(bytes.size());
        args.append(Clock::get().nowMs());
        const engine::MethodChannel channel = sqlite();
        auto saving = channel.call(
            u"execute"_s,
            statement(db, u"INSERT OR REPLACE INTO images (url, file, size, fetchedAt) VALUES (?, ?, ?, ?)"_s,
                      args));
        const engine::MethodResponse saved = co_await saving;
        if (!saved.ok())
            qCWarning(lcApp).noquote() << "image cache index write failed:" << saved.describe();
    }
    out.path = path;
    co_return out;
}

} // namespace tolven
