#pragma once
// The library's side of the native services: thin clients over the engine's channels.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <qcorotask.h>

namespace tolven::engine {
class BinaryMessenger;
}

namespace tolven::platform {

void setMessenger(engine::BinaryMessenger *messenger);
engine::BinaryMessenger *messenger();

struct PackageInfo
{
    QString appName;
    QString packageName;
    QString version;
    QString buildNumber;
};
QCoro::Task<PackageInfo> packageInfo();

// Folders, made when missing; empty on failure.
QCoro::Task<QString> documentsDirectory();
QCoro::Task<QString> temporaryDirectory();

// Opens a page or a mail address; false when refused or failed.
QCoro::Task<bool> launchUrl(QUrl url);
QCoro::Task<bool> shareFiles(QStringList paths, QString text);

QCoro::Task<QVariant> preference(QString key);
QCoro::Task<bool> setPreference(QString key, QVariant value);
QCoro::Task<bool> removePreference(QString key);

// The operating system's name as the platform reports it ("linux", "macos", ...).
QString operatingSystem();
QString operatingSystemVersion();

// Network reachability pushed by the connectivity plug-in.
class Connectivity : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
public:
    static Connectivity &instance();
    QString state() const { return m_state; }
    bool online() const { return m_state != QLatin1String("offline"); }
    // Asks the plug-in once and listens for changes from then on.
    void start();
    // Tests and the plug-in's events call this.
    void setState(const QString &state);

Q_SIGNALS:
    void stateChanged(const QString &state);

private:
    QString m_state = QStringLiteral("unknown");
};

} // namespace tolven::platform
