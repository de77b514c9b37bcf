/*
 * Wraps the engine's method channels in coroutine functions for package details, folders, URL
 * launching, sharing and preferences, and keeps the connectivity state. Channel requests go
 * through the file-wide messenger that setMessenger stores, so it must be set before the first
 * request. Without it a call logs and yields a default response. Connectivity is a single instance
 * that combines a one-time check with pushed connectivity events.
 */
#include "platform.h"

#include <tolven/core/log.h>
#include <tolven/engine/channels.h>
#include <tolven/engine/method_channel.h>

#include <QCborValue>
#include <QSysInfo>

using namespace Qt::Literals::StringLiterals;

namespace tolven::platform {

namespace {
engine::BinaryMessenger *g_messenger = nullptr;

engine::MethodChannel channel(const char *name)
{
    return engine::MethodChannel(g_messenger, QString::fromLatin1(name));
}

QCoro::Task<engine::MethodResponse> call(const char *name, QString method, QVariant args = {})
{
    // Without a messenger no channel is built: the caller gets a default-constructed response and
    // converts it as it would any other.
    if (!g_messenger) {
        qCWarning(lcEngine) << "no engine messenger for" << name;
        co_return engine::MethodResponse{};
    }
    const engine::MethodChannel ch = channel(name);
    const engine::MethodResponse r = co_await ch.call(method, args);
    // Failures are only logged here; each caller decides what a failed response means for its own
    // result.
    if (!r.ok())
        qCWarning(lcEngine).noquote() << name << method << r.describe();
    co_return r;
}
} // namespace

void setMessenger(engine::BinaryMessenger *messenger) { g_messenger = messenger; }

engine::BinaryMessenger *messenger() { return g_messenger; }

QCoro::Task<PackageInfo> packageInfo()
{
    const auto r = co_await call(channels::kPackageInfo, u"getAll"_s);
    // A value that is not a map gives an empty map, so every field of the info is then empty.
    const QVariantMap m = r.value.toMap();
    PackageInfo info;
    info.appName = m.value(u"appName"_s).toString();
    info.packageName = m.value(u"packageName"_s).toString();
    info.version = m.value(u"version"_s).toString();
    info.buildNumber = m.value(u"buildNumber"_s).toString();
    co_return info;
}

QCoro::Task<QString> documentsDirectory()
{
    co_return (co_await call(channels::kPathProvider, u"getApplicationDocumentsDirectory"_s))
        .value.toString();
}

QCoro::Task<QString> temporaryDirectory()
{
    co_return (co_await call(channels::kPathProvider, u"getTemporaryDirectory"_s)).value.toString();
}

QCoro::Task<bool> launchUrl(QUrl url)
{
    QVariantMap args;
    args.insert(u"url"_s, url.toString());
    const auto r = co_await call(channels::kUrlLauncher, u"launch"_s, args);
    // True needs both a successful response and a value that converts to true; an ok reply with no
    // value counts as false.
    co_return r.ok() && r.value.toBool();
}

QCoro::Task<bool> shareFiles(QStringList paths, QString text)
{
    QVariantMap args;
    args.insert(u"paths"_s, paths);
    args.insert(u"text"_s, text);
    const auto r = co_await call(channels::kShare, u"shareFiles"_s, args);
    co_return r.ok();
}

QCoro::Task<QVariant> preference(QString key)
{
    QVariantMap args;
    args.insert(u"key"_s, key);
    co_return (co_await call(channels::kPreferences, u"get"_s, args)).value;
}

QCoro::Task<bool> setPreference(QString key, QVariant value)
{
    QVariantMap args;
    args.insert(u"key"_s, key);
    args.insert(u"value"_s, value);
    const auto r = co_await call(channels::kPreferences, u"set"_s, args);
    co_return r.ok() && r.value.toBool();
}

QCoro::Task<bool> removePreference(QString key)
{
    QVariantMap args;
    args.insert(u"key"_s, key);
    co_return (co_await call(channels::kPreferences, u"remove"_s, args)).ok();
}

QString operatingSystem()
{
#if defined(Q_OS_MACOS)
    return u"macos"_s;
#elif defined(Q_OS_WIN)
    return u"windows"_s;
#else
    // Any system that is neither macOS nor Windows reports "linux".
    return u"linux"_s;
#endif
}

QString operatingSystemVersion() { return QSysInfo::prettyProductName(); }

Connectivity &Connectivity::instance()
{
    static Connectivity *c = new Connectivity;
    return *c;
}

void Connectivity::start()
{
    // Without a messenger nothing is registered and no check is made, so the state stays
    // "unknown", which online() counts as online.
    if (!g_messenger)
        return;
    g_messenger->setMessageHandler(
        QString::fromLatin1(channels::kConnectivityEvents),
        [this](const QByteArray &message, const engine::BinaryMessenger::Reply &reply) {
            // Each pushed event is decoded from CBOR as a text state and answered with an empty
            // reply.
            setState(QCborValue::fromCbor(message).toString());
            reply({});
        });
    // The one-time check updates the state only on success; a failed check leaves the previous
    // state.
    channel(channels::kConnectivity).invokeMethod(u"check"_s, {}, [this](const engine::MethodResponse &r) {
        if (r.ok())
            setState(r.value.toString());
    });
}

void Connectivity::setState(const QString &state)
{
    // An unchanged state emits nothing, so repeated events of the same state do not reach
    // listeners.
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

} // namespace tolven::platform
