/*
 * Keeps the signed-in user between runs in two parts. The user's public columns form a JSON
 * record, stored in the preferences when they are valid and otherwise in parse_user.json. The
 * session token goes to the system keychain when secretStorage is Auto and the keychain accepts
 * it, otherwise to an owner-only parse_session file. File work runs on one background thread, so
 * callers do not block on disk. save, load and clear order the two parts, and each checks a
 * QPointer after suspending because the store may be destroyed meanwhile.
 */
#include "session_store.h"

#include <tolven/core/log.h>

#include <QCoroFuture>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QThreadPool>
#include <qt6keychain/keychain.h>

#include <cstdio>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace tolven::parse::detail {

namespace {

// One worker, so file operations finish in the order they were asked for.
QThreadPool *filePool()
{
    // The pool is created once and never deleted, so it outlives every store. Its single thread is
    // released after five idle seconds and recreated when needed.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(5000);
        return p;
    }();
    return pool;
}

template <typename T>
QFuture<T> runOnFilePool(std::function<T()> fn)
{
    // The promise is shared with the task so that it lives until the worker has reported, even
    // after this function has returned. Starting it here makes the returned future running at
    // once.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    filePool()->start([promise, fn = std::move(fn)] {
        promise->addResult(fn());
        promise->finish();
    });
    return future;
}

// Creates the folder when needed, limits it to its owner, writes "<path>.tmp" and renames that
// onto path. path is therefore only replaced by a file whose write fully succeeded.
bool writePrivateFile(const QString &path, const QByteArray &data)
{
    const QFileInfo info(path);
    QDir dir = info.dir();
    if (!dir.exists() && !dir.mkpath(u"."_s))
        return false;
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString tmp = path + u".tmp"_s;
    // A temp file left by an interrupted write is removed first, so open creates it afresh with
    // owner-only permissions.
    QFile::remove(tmp);
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write or a failed flush counts as failure. The temp file is then removed and path
    // keeps its previous content.
    const bool written = f.write(data) == data.size() && f.flush();
    f.close();
    if (!written ||
        std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(tmp);
        return false;
    }
    return true;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, which callers treat the same as an empty
    // file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool isKeychainRecordable(QKeychain::Error e)
{
    // Both results mean the keychain answered; only other errors are logged as the keychain being
    // unavailable.
    return e == QKeychain::NoError || e == QKeychain::EntryNotFound;
}

QString tokenKey() { return u"parse.sessionToken"_s; }

// Parses a stored record; an empty map when damaged.
QVariantMap decodeRecord(const QVariant &stored)
{
    // The preferences may hand back a map directly; anything else is read as JSON text. Text that
    // is not a JSON object gives an empty map, which load rejects because it has no objectId.
    if (stored.typeId() == QMetaType::QVariantMap)
        return stored.toMap();
    const QByteArray text = stored.toString().toUtf8();
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    return doc.object().toVariantMap();
}

QString encodeRecord(const QVariantMap &record)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(record)).toJson(QJsonDocument::Compact));
}

// Plain functions, so that coroutine bodies hold no lambdas (GCC 12 mishandles their
// temporaries across co_await).
QFuture<QByteArray> readFileAsync(const QString &path)
{
    return runOnFilePool<QByteArray>([path] { return readFile(path); });
}

QFuture<bool> writePrivateFileAsync(const QString &path, const QByteArray &data)
{
    return runOnFilePool<bool>([path, data] { return writePrivateFile(path, data); });
}

QFuture<bool> removeFileAsync(const QString &path)
{
    return runOnFilePool<bool>([path] { return QFile::remove(path); });
}

} // namespace

SessionStore::SessionStore(const ParseConfig &config, ParsePreferences prefs, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_prefs(std::move(prefs))
{
    // This is the keychain service name, so changing it leaves tokens saved under the old name
    // unreachable.
    m_service = !config.packageName.isEmpty() ? config.packageName
                : !config.appName.isEmpty()   ? config.appName
                                              : u"Tolven"_s;
}

QString SessionStore::recordPreferenceKey() { return u"parseCurrentUser"_s; }
QString SessionStore::secretFileName() { return u"parse_session"_s; }

QString SessionStore::secretPath() const { return m_config.dataDir + u"/"_s + secretFileName(); }
QString SessionStore::recordPath() const { return m_config.dataDir + u"/parse_user.json"_s; }

QCoro::Task<QString> SessionStore::readSecret()
{
    QPointer<SessionStore> self(this);
    if (m_config.secretStorage == ParseConfig::SecretStorage::Auto) {
        // autoDelete is off so that error() and textData() can still be read after finished;
        // deleteLater frees the job afterwards.
        auto *job = new QKeychain::ReadPasswordJob(m_service);
        job->setAutoDelete(false);
        job->setKey(tokenKey());
        job->start();
        co_await qCoro(job, &QKeychain::Job::finished);
        const QKeychain::Error err = job->error();
        const QString token = job->textData();
        job->deleteLater();
        // The store may have been destroyed while waiting, and then no member is touched.
        if (!self)
            co_return QString();
        // An empty keychain entry or any error falls through to the file, so a token written there
        // while the keychain was failing is still found.
        if (err == QKeychain::NoError && !token.isEmpty()) {
            m_lastBackend = u"keychain"_s;
            co_return token;
        }
        if (!isKeychainRecordable(err))
            qCDebug(lcParse) << "keychain unavailable; looking for the session in the private file";
    }
    // This is also the only path when secretStorage is not Auto.
    const QString path = secretPath();
    QFuture<QByteArray> pending = readFileAsync(path);
    const QByteArray data = co_await pending;
    if (!self)
        co_return QString();
    // It is set to "file" even when the file is missing and the token comes back empty.
    m_lastBackend = u"file"_s;
    // Surrounding whitespace, such as a trailing newline, does not become part of the token.
    co_return QString::fromUtf8(data.trimmed());
}

QCoro::Task<bool> SessionStore::writeSecret(QString token)
{
    QPointer<SessionStore> self(this);
    const QString path = secretPath();
    if (m_config.secretStorage == ParseConfig::SecretStorage::Auto) {
        auto *job = new QKeychain::WritePasswordJob(m_service);
        job->setAutoDelete(false);
        job->setKey(tokenKey());
        job->setTextData(token);
        job->start();
        co_await qCoro(job, &QKeychain::Job::finished);
        const QKeychain::Error err = job->error();
        job->deleteLater();
        if (!self)
            co_return false;
        if (err == QKeychain::NoError) {
            m_lastBackend = u"keychain"_s;
            // A copy left over from a run without keychain must not linger.
            QFuture<bool> stale = removeFileAsync(path);
            co_await stale;
            co_return true;
        }
        // Any keychain error, not only a missing keychain, sends the token to the file.
        qCDebug(lcParse) << "keychain unavailable; keeping the session in a private file";
    }
    const QByteArray data = token.toUtf8();
    QFuture<bool> pending = writePrivateFileAsync(path, data);
    const bool ok = co_await pending;
    // When the store is gone, the result is still returned but the backend is not recorded.
    if (!self)
        co_return ok;
    m_lastBackend = u"file"_s;
    if (!ok)
        qCWarning(lcParse) << "could not keep the session in the private file";
    co_return ok;
}

QCoro::Task<void> SessionStore::removeSecret()
{
    QPointer<SessionStore> self(this);
    if (m_config.secretStorage == ParseConfig::SecretStorage::Auto) {
        // The delete result is ignored and the file is removed as well, so the token is cleared
        // from wherever an earlier write put it.
        auto *job = new QKeychain::DeletePasswordJob(m_service);
        job->setAutoDelete(false);
        job->setKey(tokenKey());
        job->start();
        co_await qCoro(job, &QKeychain::Job::finished);
        job->deleteLater();
        // Returning here leaves any file copy of the token in place.
        if (!self)
            co_return;
    }
    const QString path = secretPath();
    QFuture<bool> pending = removeFileAsync(path);
    co_await pending;
}

QCoro::Task<QVariant> SessionStore::readRecord()
{
    // With valid preferences the record file is never read, even if one exists.
    if (m_prefs.isValid())
        co_return co_await m_prefs.get(recordPreferenceKey());
    const QString path = recordPath();
    QFuture<QByteArray> pending = readFileAsync(path);
    const QByteArray data = co_await pending;
    // An empty or missing file becomes an invalid QVariant, which load treats as no saved user.
    co_return data.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(data));
}

QCoro::Task<bool> SessionStore::writeRecord(QString json)
{
    if (m_prefs.isValid())
        co_return co_await m_prefs.set(recordPreferenceKey(), QVariant(json));
    const QString path = recordPath();
    const QByteArray data = json.toUtf8();
    QFuture<bool> pending = writePrivateFileAsync(path, data);
    co_return co_await pending;
}

QCoro::Task<void> SessionStore::removeRecord()
{
    if (m_prefs.isValid()) {
        co_await m_prefs.remove(recordPreferenceKey());
        co_return;
    }
    const QString path = recordPath();
    QFuture<bool> pending = removeFileAsync(path);
    co_await pending;
}

QCoro::Task<std::optional<ParseUser>> SessionStore::load()
{
    QPointer<SessionStore> self(this);
    const QVariant stored = co_await readRecord();
    // The record is read before the secret, so without a saved user the keychain is never queried.
    if (!self || !stored.isValid() || stored.isNull() || stored.toString().isEmpty())
        co_return std::nullopt;
    const QVariantMap record = decodeRecord(stored);
    // A record without objectId, including one that failed to decode, is treated as damaged.
    if (record.value(u"objectId"_s).toString().isEmpty()) {
        qCWarning(lcParse) << "the stored user record is damaged; starting signed out";
        co_return std::nullopt;
    }
    const QString token = co_await readSecret();
    if (!self)
        co_return std::nullopt;
    // The record stays stored; only this run starts signed out.
    if (token.isEmpty()) {
        qCWarning(lcParse) << "no stored session for the stored user; starting signed out";
        co_return std::nullopt;
    }
    ParseUser user;
    // data holds the record as stored, which save wrote from publicRecord(), so it carries no
    // secret columns.
    user.data = record;
    user.sessionToken = token;
    co_return user;
}

QCoro::Task<bool> SessionStore::save(ParseUser user)
{
    QPointer<SessionStore> self(this);
    // The secret is written first, and the record follows even when that failed. The result is
    // true only when both writes succeeded.
    const bool secretOk = co_await writeSecret(user.sessionToken);
    if (!self)
        co_return false;
    // Only publicRecord() reaches the preferences or the record file, so the token is stored
    // solely as the secret.
    const bool recordOk = co_await writeRecord(encodeRecord(user.publicRecord()));
    co_return secretOk &&recordOk;
}

QCoro::Task<void> SessionStore::clear()
{
    QPointer<SessionStore> self(this);
    // The record goes first, so an interrupted clear leaves at most a token with no record, which
    // load rejects.
    co_await removeRecord();
    if (!self)
        co_return;
    co_await removeSecret();
}

} // namespace tolven::parse::detail
