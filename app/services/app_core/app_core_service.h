#pragma once
// The core service: backend set-up, the server's application configuration and its parts,
// the template lists, build information, the debug flag and the signed-in user's store.

#include "announcement.h"
#include "server_config.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace tolven::store {
class JsonStore;
}

namespace tolven {

class AppCoreService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered at start")
    Q_PROPERTY(QVariantMap appConfig READ appConfig NOTIFY appConfigChanged)
    Q_PROPERTY(QVariantMap tipsInfo READ tipsInfo NOTIFY tipsInfoChanged)
    Q_PROPERTY(tolven::Announcement announcement READ announcement NOTIFY tipsInfoChanged)
    Q_PROPERTY(QVariantMap proInfo READ proInfo NOTIFY proInfoChanged)
    // Screens read the typed forms; the maps stay for C++ callers.
    Q_PROPERTY(tolven::Copywriting copywriting READ copywritingTexts NOTIFY copywritingChanged)
    Q_PROPERTY(QVariantList popularList READ popularList NOTIFY popularListChanged)
    Q_PROPERTY(tolven::TemplateListModel *popularModel READ popularModel CONSTANT)
    Q_PROPERTY(QVariantList discoverList READ discoverList NOTIFY discoverListChanged)
    Q_PROPERTY(QVariantList defaultPinList READ defaultPinList NOTIFY defaultPinListChanged)
    Q_PROPERTY(bool isDebugMode READ isDebugMode NOTIFY isDebugModeChanged)
    Q_PROPERTY(bool requiredInvite READ requiredInvite NOTIFY appConfigChanged)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(QString buildNumber READ buildNumber CONSTANT)
public:
    explicit AppCoreService(QObject *parent = nullptr);
    ~AppCoreService() override;

    static constexpr int kMjTimeout = 600;
    static inline const QString kDefaultTranslateMj =
        QStringLiteral("Translate the sentences into English :");

    QVariantMap appConfig() const { return m_appConfig; }
    QVariantMap tipsInfo() const { return m_tipsInfo; }
    Announcement announcement() const { return Announcement::fromTips(m_tipsInfo); }
    QVariantMap proInfo() const { return m_proInfo; }
    QVariantMap copywriting() const { return m_copywriting; }
    Copywriting copywritingTexts() const { return Copywriting::fromMap(m_copywriting); }
    int mjTimeout() const { return kMjTimeout; }
    QString translateMj() const { return m_translateMj; }
    QVariantList popularList() const { return m_popularList; }
    // popularList as the side menu shows it; follows popularList.
    TemplateListModel *popularModel() const { return m_popularModel; }
    // Puts the "Popular" template rows in place (screen tests set them without a backend).
    void setPopularList(const QVariantList &rows);
    QVariantList discoverList() const { return m_discoverList; }
    QVariantList defaultPinList() const { return m_defaultPinList; }
    QString buildNumber() const { return m_buildNumber; }
    QString appVersion() const { return m_appVersion; }
    QVariantMap defaultTemplate() const { return m_defaultTemplate; }
    bool isDebugMode() const { return m_isDebugMode; }
    void raiseDebugMode();
    // The signed-in (or last signed-in) user's store; nullptr before the first sign-in or
    // when it could not be opened.
    store::JsonStore *box() const { return m_box; }
    bool requiredInvite() const;

    QCoro::Task<> initParse();
    QCoro::Task<> getAppConfig();
    QCoro::Task<> getDefaultPin();
    QCoro::Task<> getPopular();
    QCoro::Task<> getDiscover();
    // Opens the container `name` and makes it the per-user store. False when it could not
    // be opened (the caller reports it; the program goes on).
    QCoro::Task<bool> initStorag(QString name);
    Q_INVOKABLE void eraseStorage();
    // The announcement was dismissed: "show" becomes false for the rest of the run.
    Q_INVOKABLE void hideTips();

    // Takes a "getConfigs" result: appConfig and each part that is present. A part of the
    // wrong type counts as absent (logged). Used by getAppConfig; tests feed it directly.
    void applyAppConfig(const QVariantMap &result);
    // Takes the Discover rows as loading them would leave them; tests feed it directly.
    void setDiscoverList(const QVariantList &rows);

Q_SIGNALS:
    void appConfigChanged();
    void tipsInfoChanged();
    void proInfoChanged();
    void copywritingChanged();
    void popularListChanged();
    void discoverListChanged();
    void defaultPinListChanged();
    void isDebugModeChanged();
    void boxChanged();

private:
    QCoro::Task<> loadPopular(bool popularGroupOnly, QString failureText);
    void watchStore(store::JsonStore *box);

    QVariantMap m_appConfig, m_tipsInfo, m_proInfo, m_copywriting, m_defaultTemplate;
    QString m_translateMj = kDefaultTranslateMj;
    QVariantList m_popularList, m_discoverList, m_defaultPinList;
    QString m_buildNumber, m_appVersion;
    bool m_isDebugMode = false;
    store::JsonStore *m_box = nullptr;
    TemplateListModel *m_popularModel = nullptr;
};

} // namespace tolven
