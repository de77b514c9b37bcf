/*
 * Builds the deployment settings. locate picks a config file, load reads its string values and
 * then the environment overrides, and validate requires every value to be present and each address
 * to have an allowed scheme. Access by key goes through keys() and the parallel kMembers table, so
 * the two lists must stay in the same order. setCurrent copies the result into one process-wide
 * instance, which current returns.
 */
#include "tolven/core/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace tolven {

namespace {
// Empty until setCurrent is called; current() hands out a reference to it.
DeploymentSettings g_current;

QString envName(const QString &key)
{
    // serverUrl -> TOLVEN_SERVER_URL
    QString out = QStringLiteral("TOLVEN_");
    // An underscore goes before each capital letter: liveQueryUrl gives TOLVEN_LIVE_QUERY_URL, and
    // restApiKey gives TOLVEN_REST_API_KEY.
    for (QChar c : key) {
        if (c.isUpper())
            out += QLatin1Char('_');
        out += c.toUpper();
    }
    return out;
}

// Contents/Resources/config.json of the bundle whose Contents/MacOS holds the executable;
// empty when the executable does not sit in a bundle.
QString bundleConfigFile(const QString &executableDir)
{
    QDir dir(executableDir);
    // Example: from X.app/Contents/MacOS the result is X.app/Contents/Resources/config.json. Any
    // other folder, or an empty one, gives an empty string.
    if (executableDir.isEmpty() || dir.dirName() != QLatin1String("MacOS") || !dir.cdUp() ||
        dir.dirName() != QLatin1String("Contents"))
        return {};
    return dir.filePath(QStringLiteral("Resources/config.json"));
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress a;
    return a.setAddress(host) && a.isLoopback();
}

// Which keys hold addresses and which schemes they allow away from loopback.
struct AddressRule
{
    const char *key;
    const char *secure;
    const char *plain;
};
// applicationId, clientKey, restApiKey and chatApiHost have no rule here, so validate only checks
// that they are present.
const AddressRule kAddressRules[] = {
    {"serverUrl", "https", "http"}, {"liveQueryUrl", "wss", "ws"}, {"chatProxyUrl", "https", "http"},
    {"uploadUrl", "https", "http"}, {"termsUrl", "https", "http"}, {"privacyUrl", "https", "http"},
    {"siteUrl", "https", "http"},
};
// Same order as keys().
QString DeploymentSettings::*const kMembers[] = {
    &DeploymentSettings::serverUrl,   &DeploymentSettings::liveQueryUrl, &DeploymentSettings::applicationId,
    &DeploymentSettings::clientKey,   &DeploymentSettings::restApiKey,   &DeploymentSettings::chatProxyUrl,
    &DeploymentSettings::chatApiHost, &DeploymentSettings::uploadUrl,    &DeploymentSettings::termsUrl,
    &DeploymentSettings::privacyUrl,  &DeploymentSettings::siteUrl};
} // namespace

QStringList DeploymentSettings::keys()
{
    return {
        QStringLiteral("serverUrl"),   QStringLiteral("liveQueryUrl"), QStringLiteral("applicationId"),
                                                                                      QStringLiteral("clientKey"),   QStringLiteral("restApiKey"),   QStringLiteral("chatProxyUrl"),
                                                                                                                                                             QStringLiteral("chatApiHost"), QStringLiteral("uploadUrl"),    QStringLiteral("termsUrl"),
                                                                                                                                                                                                                                           QStringLiteral("privacyUrl"),  QStringLiteral("siteUrl")};
}

QString DeploymentSettings::value(const QString &key) const
{
    const int i = keys().indexOf(key);
    // An unknown key reads as an empty string, and setValue ignores it.
    return i < 0 ? QString() : this->*kMembers[i];
}

void DeploymentSettings::setValue(const QString &key, const QString &v)
{
    const int i = keys().indexOf(key);
    if (i >= 0)
        this->*kMembers[i] = v;
}

std::optional<DeploymentSettings> DeploymentSettings::load(const QString &path, QString *error)
{
    DeploymentSettings s;
    // With an empty path, only the environment supplies values.
    if (!path.isEmpty()) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Cannot read the config file %1: %2").arg(path, f.errorString());
            return std::nullopt;
        }
        QJsonParseError pe;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
        if (!doc.isObject()) {
            if (error)
                *error = QStringLiteral("The config file %1 is not a JSON object (%2)").arg(path,
                                                                                            pe.errorString());
            return std::nullopt;
        }
        const QJsonObject o = doc.object();
        for (const QString &k : keys()) {
            const QJsonValue v = o.value(k);
            // An absent or null key leaves the field empty for the environment to fill. A number
            // or any other non-string value fails the whole load. Keys outside keys() are ignored.
            if (v.isUndefined() || v.isNull())
                continue;
            if (!v.isString()) {
                if (error)
                    *error = QStringLiteral("Setting \"%1\" in %2 must be a text").arg(k, path);
                return std::nullopt;
            }
            s.setValue(k, v.toString());
        }
    }
    for (const QString &k : keys()) {
        const QByteArray env = qgetenv(envName(k).toLatin1().constData());
        // An empty variable does not override, so it cannot clear a value set in the file.
        if (!env.isEmpty())
            s.setValue(k, QString::fromUtf8(env));
    }
    // validate writes its message through the same error pointer, which may be null.
    if (!s.validate(error))
        return std::nullopt;
    return s;
}

bool DeploymentSettings::validate(QString *error) const
{
    for (const QString &k : keys()) {
        // A whitespace-only value counts as missing. The first missing key, in keys() order, is
        // the one reported.
        if (value(k).trimmed().isEmpty()) {
            if (error)
                *error = QStringLiteral("Setting \"%1\" is missing (config file key \"%1\" or environment %2)") .arg(k,
                                                                                                 envName(k));
            return false;
        }
    }
    for (const AddressRule &r : kAddressRules) {
        const QString key = QString::fromLatin1(r.key);
        const QUrl url(value(key), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        bool ok = url.isValid() && !url.host().isEmpty();
        if (ok)
            ok = scheme == QLatin1String(r.secure) ||
                 (scheme == QLatin1String(r.plain) && isLoopbackHost(url.host()));
        if (!ok) {
            if (error)
                *error = QStringLiteral("Setting \"%1\" must be a %2:// address (plain %3:// only on a loopback host)")
                        .arg(key, QLatin1String(r.secure), QLatin1String(r.plain));
            return false;
        }
    }
    return true;
}

QString DeploymentSettings::locate(const QStringList &arguments, const QString &executableDir)
{
    const int i = arguments.indexOf(QStringLiteral("--config"));
    // A trailing --config with no file after it is ignored, and the search goes on.
    if (i >= 0 && i + 1 < arguments.size())
        return arguments.at(i + 1);
    const QByteArray env = qgetenv("TOLVEN_CONFIG");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QString userFile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/Tolven/config.json");
    // The user's file wins over the bundle's whenever it exists.
    if (QFileInfo::exists(userFile))
        return userFile;
    // Without an executableDir, the program folder is asked of QCoreApplication only when one
    // exists; otherwise the bundle check is skipped.
    const QString bundleFile = bundleConfigFile(executableDir.isEmpty() && QCoreApplication::instance()
                                                    ? QCoreApplication::applicationDirPath()
                                                    : executableDir);
    if (!bundleFile.isEmpty() && QFileInfo::exists(bundleFile))
        return bundleFile;
    // Returned even when it does not exist, so load's error names a path the user can create.
    return userFile;
}

const DeploymentSettings &DeploymentSettings::current() { return g_current; }

void DeploymentSettings::setCurrent(const DeploymentSettings &s) { g_current = s; }

} // namespace tolven
