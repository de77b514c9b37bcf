/*
 * Loads what the app needs from the server and the device: the application configuration and its
 * parts, the default pins, the popular and discover template lists, and the per-user JSON store.
 * Each loader is a coroutine that awaits a channel or Parse request, then checks a QPointer to
 * itself before touching members, because the service may be destroyed during the wait.
 * Configuration and list requests go through sessionFreeRetry, and each stored part has its own
 * changed signal that QML and the popular model follow. The current store is m_box; stores opened
 * here stay children of the service.
 */
#include "app_core_service.h"

#include "http.h"
#include "parse_retry.h"
#include "platform.h"
#include "service_registry.h"
#include "toast.h"
#include "translate.h"
#include "utils.h"

#include <tolven/core/log.h>
#include <tolven/core/settings.h>
#include <tolven/parse/live_query.h>
#include <tolven/parse/parse_client.h>
#include <tolven/parse/parse_query.h>
#include <tolven/parse/parse_value.h>
#include <tolven/store/json_store.h>

#include <QDir>

#include <QLocale>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

namespace {
// An unconstrained query on the class, used for the default pins and the popular rows.
QCoro::Task<parse::ParseResponse> findAll(QString className)
{
    parse::ParseQuery query(className);
    co_return co_await query.find();
}

parse::ParsePreferences platformPreferences()
{
    parse::ParsePreferences prefs;
    // The Parse client's stored values go through the platform's preference channel, with get, set
    // and remove each mapped to its own method.
    prefs.get = [](const QString &key) { return platform::preference(key); };
    prefs.set = [](const QString &key, const QVariant &value) { return platform::setPreference(key, value); };
    prefs.remove = [](const QString &key) { return platform::removePreference(key); };
    return prefs;
}

// A part of the configuration that should be a map: anything else counts as absent.
std::optional<QVariantMap> mapPart(const QVariantMap &config, const QString &key)
{
    const QVariant v = config.value(key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() != QMetaType::QVariantMap) {
        qCWarning(lcApp).noquote() << "configuration part" << key << "is not a map; ignored";
        return std::nullopt;
    }
    return v.toMap();
}
// Live query reconnects at once when the network comes back. (Kept out of coroutine bodies:
// GCC 12 mishandles lambdas there.)
void watchConnectivity()
{
    // The static flag keeps a single connection even when initParse runs more than once; the
    // client instance is the context, so the connection lives as long as it does.
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    QObject::connect(&platform::Connectivity::instance(), &platform::Connectivity::stateChanged,
                     &parse::ParseClient::instance(), [](const QString &state) {
                         // Any state other than "offline", "unknown" included, counts as online.
                         parse::ParseClient::instance().liveQuery().setOnline(state !=
                                                                              QLatin1String("offline"));
                     });
}
} // namespace

namespace {
// The configuration and the template lists need no user. A stored session that the server
// has revoked is dropped at its first refusal (parseError, with its one toast); the call is
// then sent again without it instead of failing the start.
QCoro::Task<parse::ParseResponse> sessionFreeRetry(std::function<QCoro::Task<parse::ParseResponse>()> request)
{
    parse::ParseResponse r = co_await parseRetry(request);
    // The second attempt is made only for a refused session token when no current user remains
    // afterwards; any other failure, or a refusal with a user still signed in, is returned as it
    // is.
    if (!r.success && r.error.code == parse::ParseError::InvalidSessionToken &&
        !parse::ParseClient::instance().currentUser())
        r = co_await parseRetry(request);
    co_return r;
}
} // namespace

AppCoreService::AppCoreService(QObject *parent) : QObject(parent), m_popularModel(new TemplateListModel(this))
{
    // Every change of the popular list, including each row appended while loading, replaces the
    // popular model's rows with the whole list.
    connect(this, &AppCoreService::popularListChanged, this,
            [this] { m_popularModel->setRows(m_popularList); });
    // Helpers that keep per-user settings (the keyboard height) read the current store.
    setStoreProvider([] {
        // Looks up the registered service at each call instead of capturing this, so the provider
        // answers null when no service is registered or it has no store.
        auto *core = findService<AppCoreService>();
        return core ? core->box() : nullptr;
    });
}

AppCoreService::~AppCoreService() = default;

void AppCoreService::raiseDebugMode()
{
    // The debug mode only ever goes on: a second raise emits nothing.
    if (m_isDebugMode)
        return;
    m_isDebugMode = true;
    Q_EMIT isDebugModeChanged();
}

bool AppCoreService::requiredInvite() const
{
    const QVariant v = m_appConfig.value(u"requireInvite"_s);
    // Anything but a boolean keeps the invite required: absent, null or the text "false" all give
    // true, and only the boolean false turns it off.
    if (!v.isValid() || v.isNull())
        return true;
    return v.typeId() == QMetaType::Bool ? v.toBool() : true;
}

QCoro::Task<> AppCoreService::initParse()
{
    QPointer<AppCoreService> self(this);
    const platform::PackageInfo info = co_await platform::packageInfo();
    parse::ParseConfig config = parse::ParseConfig::fromSettings(DeploymentSettings::current());
    config.appName = info.appName;
    config.packageName = info.packageName;
    config.version = info.version;
    config.locale = QLocale::system().name();
    config.debug = true;
    co_await parse::ParseClient::instance().initialize(config, MyHttpOverrides::client(),
                                                       platformPreferences());
    // The connectivity watch is attached only after the client's initialization has completed.
    watchConnectivity();
}

QCoro::Task<> AppCoreService::getAppConfig()
{
    QPointer<AppCoreService> self(this);
    const platform::PackageInfo info = co_await platform::packageInfo();
    if (!self)
        co_return;
    // The package info is both kept here and sent as the request's parameters.
    m_buildNumber = info.buildNumber;
    m_appVersion = info.version;
    QVariantMap params;
    params.insert(u"version"_s, info.version);
    params.insert(u"appName"_s, info.appName);
    params.insert(u"buildNumber"_s, info.buildNumber);
    params.insert(u"packageName"_s, info.packageName);
    params.insert(u"operatingSystem"_s, platform::operatingSystem());
    params.insert(u"operatingSystemVersion"_s, platform::operatingSystemVersion());
    // A named request: GCC 12 mishandles a lambda temporary inside a co_await expression.
    const std::function<QCoro::Task<parse::ParseResponse>()> request = [params]() {
        return parse::ParseClient::instance().callFunction(u"getConfigs"_s, params);
    };
    const parse::ParseResponse r = co_await sessionFreeRetry(request);
    if (!self)
        co_return;
    // A failure shows the server's error text; a null or non-map answer leaves the previous
    // configuration untouched.
    if (!r.success) {
        Toast::instance().showError(r.error.fullText());
        co_return;
    }
    if (!r.result.isValid() || r.result.isNull())
        co_return;
    if (r.result.typeId() != QMetaType::QVariantMap) {
        qCWarning(lcApp) << "getConfigs answered something that is not a map; ignored";
        co_return;
    }
    applyAppConfig(r.result.toMap());
}

void AppCoreService::applyAppConfig(const QVariantMap &result)
{
    // The whole configuration is replaced, but each part below is updated only when present as a
    // map, so an absent part keeps its earlier value.
    m_appConfig = result;
    Q_EMIT appConfigChanged();
    if (auto tips = mapPart(result, u"tips"_s)) {
        m_tipsInfo = *tips;
        Q_EMIT tipsInfoChanged();
    }
    if (auto prompt = mapPart(result, u"prompt"_s)) {
        const QVariant t = prompt->value(u"translateMj"_s);
        // translateMj is updated only when a prompt map came; inside it, a missing or non-text
        // value falls back to kDefaultTranslateMj.
        if (t.typeId() == QMetaType::QString)
            m_translateMj = t.toString();
        else {
            if (t.isValid() && !t.isNull())
                qCWarning(lcApp) << "translateMj is not a text; the default is used";
            m_translateMj = kDefaultTranslateMj;
        }
    }
    if (auto pro = mapPart(result, u"proInfo"_s)) {
        m_proInfo = *pro;
        Q_EMIT proInfoChanged();
    }
    if (auto copy = mapPart(result, u"copywriting"_s)) {
        m_copywriting = *copy;
        Q_EMIT copywritingChanged();
    }
}

QCoro::Task<> AppCoreService::getDefaultPin()
{
    QPointer<AppCoreService> self(this);
    // A named request: GCC 12 mishandles a lambda temporary inside a co_await expression.
    const std::function<QCoro::Task<parse::ParseResponse>()> request = [] {
        return findAll(u"defaultPin"_s);
    };
    const parse::ParseResponse r = co_await sessionFreeRetry(request);
    if (!self)
        co_return;
    if (!r.success) {
        Toast::instance().showError(trText(u"Get discoverList config error!"_s));
        co_return;
    }
    // Rows are appended to the list already held, with a signal for each appended row.
    for (const QVariant &row : r.result.toList()) {
        if (row.typeId() != QMetaType::QVariantMap) {
            qCWarning(lcApp) << "defaultPin row that is not an object; skipped";
            continue;
        }
        const QVariantMap map = row.toMap();
        m_defaultPinList.append(map);
        Q_EMIT defaultPinListChanged();
        const QVariant isTemplate = map.value(u"isTemplate"_s);
        // Each template row replaces the earlier one, so the last template row in the answer wins,
        // stored with uniqueKey set to null.
        if (parse::isTrue(isTemplate)) {
            QVariantMap t = map;
            t.insert(u"uniqueKey"_s, QVariant::fromValue(nullptr));
            m_defaultTemplate = t;
        } else if (isTemplate.isValid() && !isTemplate.isNull() && isTemplate.typeId() != QMetaType::Bool) {
            qCWarning(lcApp) << "defaultPin row with an isTemplate that is not a flag; not a template";
        }
    }
}

// The popular list keeps only rows whose group reads as "Popular"; its failure text goes to the
// toast untranslated, unlike the discover one.
QCoro::Task<> AppCoreService::getPopular()
{
    // Its failure text is shown as written.
    co_await loadPopular(true, u"Get popular config error!"_s);
}

void AppCoreService::setDiscoverList(const QVariantList &rows)
{
    m_discoverList = rows;
    Q_EMIT discoverListChanged();
}

QCoro::Task<> AppCoreService::getDiscover()
{
    co_await loadPopular(false, trText(u"Get discoverList config error!"_s));
}

// Each list has a request of its own: "Popular" keeps the rows of that group, Discover all.
void AppCoreService::setPopularList(const QVariantList &rows)
{
    m_popularList = rows;
    Q_EMIT popularListChanged();
}

QCoro::Task<> AppCoreService::loadPopular(bool popularGroupOnly, QString failureText)
{
    QPointer<AppCoreService> self(this);
    // A named request: GCC 12 mishandles a lambda temporary inside a co_await expression.
    const std::function<QCoro::Task<parse::ParseResponse>()> request = [] { return findAll(u"popular"_s); };
    const parse::ParseResponse r = co_await sessionFreeRetry(request);
    if (!self)
        co_return;
    if (!r.success) {
        Toast::instance().showError(failureText);
        co_return;
    }
    QVariantList &list = popularGroupOnly ? m_popularList : m_discoverList;
    for (const QVariant &row : r.result.toList()) {
        if (row.typeId() != QMetaType::QVariantMap) {
            qCWarning(lcApp) << "popular row that is not an object; skipped";
            continue;
        }
        // A missing group reads as an empty text and is left out; other values compare by their
        // text form.
        if (popularGroupOnly && row.toMap().value(u"group"_s).toString() != u"Popular"_s)
            continue;
        list.append(row);
        if (popularGroupOnly)
            Q_EMIT popularListChanged();
        else
            Q_EMIT discoverListChanged();
    }
}

QCoro::Task<bool> AppCoreService::initStorag(QString name)
{
    QPointer<AppCoreService> self(this);
    const QString dir = co_await platform::documentsDirectory();
    if (!self)
        co_return false;
    // Signing in again as a user whose store is still open takes that store: its file has
    // one writer.
    const QString file = QDir::cleanPath(QDir(dir).absoluteFilePath(name + u".gs"_s));
    for (store::JsonStore *open : findChildren<store::JsonStore *>(Qt::FindDirectChildrenOnly)) {
        if (!dir.isEmpty() && open->filePath() == file) {
            qCInfo(lcStore).noquote() << "store" << name << "is open already; used again";
            m_box = open;
            Q_EMIT boxChanged();
            co_return true;
        }
    }
    QString error;
    store::JsonStore *box = nullptr;
    if (dir.isEmpty())
        error = u"no documents folder"_s;
    else
        box = co_await store::JsonStore::open(dir, name, &error);
    // An invalid name goes into the log as a placeholder instead of itself.
    qCInfo(lcStore).noquote() << "store" << (store::JsonStore::isValidName(name) ? name : u"<invalid name>"_s)
                              << (box ? "opened" : "failed:") << (box ? QString() : error);
    if (!self) {
        // The service was destroyed during the open, so nothing would own the store; it is deleted
        // here.
        delete box;
        co_return false;
    }
    if (!box)
        co_return false;
    box->setParent(this); // earlier containers stay as they are, owned here
    // The watch is set up before the store becomes current; its failure toast checks box == m_box,
    // so a store that is no longer current stays silent.
    watchStore(box);
    m_box = box;
    Q_EMIT boxChanged();
    co_return true;
}

void AppCoreService::watchStore(store::JsonStore *box)
{
    // The store only announces; the user hears it once when saving starts to fail (the
    // store keeps retrying, and says in the log when it works again).
    const auto tellFailing = [] {
        Toast::instance().showError(trText(u"Your chats cannot be saved right now. Tolven keeps trying."_s));
    };
    // The state at open time is reported at once, and a read-only folder takes precedence over a
    // failing save.
    if (box->isReadOnly())
        Toast::instance().showError(trText(u"The data folder is read-only: changes cannot be saved."_s));
    else if (box->saveFailing())
        tellFailing();
    connect(box, &store::JsonStore::saveFailingChanged, this, [this, box, tellFailing](bool failing) {
        if (failing && box == m_box)
            tellFailing();
    });
}

void AppCoreService::hideTips()
{
    // Without tips nothing is added; otherwise "show" becomes false in this map only.
    if (m_tipsInfo.isEmpty())
        return;
    m_tipsInfo.insert(u"show"_s, false);
    Q_EMIT tipsInfoChanged();
}

void AppCoreService::eraseStorage()
{
    if (m_box)
        m_box->erase();
}

} // namespace tolven
