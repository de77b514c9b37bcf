#pragma once
// Deployment settings: addresses and keys of the deployment, read from one JSON file with
// environment overrides (TOLVEN_SERVER_URL, TOLVEN_APPLICATION_ID, ...). Nothing of them
// lives in the code.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace tolven {

struct DeploymentSettings
{
    QString serverUrl;
    QString liveQueryUrl;
    QString applicationId;
    QString clientKey;
    QString restApiKey;
    QString chatProxyUrl;
    QString chatApiHost;
    QString uploadUrl;
    QString termsUrl;
    QString privacyUrl;
    QString siteUrl;

    // The JSON keys, in file order.
    static QStringList keys();
    QString value(const QString &key) const;
    void setValue(const QString &key, const QString &value);

    // Reads the file (when path is not empty) and then the environment overrides.
    // On failure returns nothing and sets error to a message that names the setting.
    static std::optional<DeploymentSettings> load(const QString &path, QString *error);
    // Every value present; addresses https/wss except on loopback hosts.
    bool validate(QString *error) const;

    // The config file to use: --config FILE from the arguments, else TOLVEN_CONFIG, else
    // <standard config folder>/Tolven/config.json when it exists, else the bundle's
    // Contents/Resources/config.json when the program runs from a macOS bundle and the file
    // exists (a start from the Finder has neither arguments nor environment), else the user's
    // path. executableDir defaults to the running program's folder.
    static QString locate(const QStringList &arguments, const QString &executableDir = {});

    // The settings in force for this process (set once at start).
    static const DeploymentSettings &current();
    static void setCurrent(const DeploymentSettings &s);
};

} // namespace tolven
