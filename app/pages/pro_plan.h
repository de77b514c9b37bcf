#pragma once
// The plan banner's and the plan page's values, read from the core service's "proInfo" map.
// Texts come as received and show by their text forms; entries of the wrong kind give no
// row (logged).

#include "app_core_service.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <optional>

namespace tolven {

class ProFeature
{
    Q_GADGET
    QML_VALUE_TYPE(proFeature)
    Q_PROPERTY(QString emojiIcon MEMBER emojiIcon CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
public:
    QString emojiIcon;
    QString title;
    QString description;
    bool operator==(const ProFeature &o) const
    {
        return emojiIcon == o.emojiIcon && title == o.title && description == o.description;
    }
};

class ProService
{
    Q_GADGET
    QML_VALUE_TYPE(proService)
    // Empty unless "serviceCode" is an http or https address: the square then stays black.
    Q_PROPERTY(QUrl serviceCode MEMBER serviceCode CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
public:
    QUrl serviceCode;
    QString title;
    QString description;
};

namespace pro_plan {
// "getProTitle", or "Get Pro Plan" (as written) when absent.
QString entryTitle(const QVariantMap &proInfo);
// "proTitle", or "Pro Plan" (as written) when absent.
QString pageTitle(const QVariantMap &proInfo);
// The tag under the title: "title", empty when absent.
QString tag(const QVariantMap &proInfo);
// "infoList" rows in list order; a non-list "infoList" or a non-map entry gives no row.
QList<ProFeature> features(const QVariantMap &proInfo);
// The "service" row; none when "service" is absent or not a map.
std::optional<ProService> service(const QVariantMap &proInfo);
// An address a picture may be loaded from: http or https with a host.
bool isWebPictureAddress(const QUrl &url);
} // namespace pro_plan

// The banner's texts, read once: the banner does not follow later changes of proInfo.
class ProInfoBarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The core service; the registered one when not set.
    Q_PROPERTY(tolven::AppCoreService *appService READ appService WRITE setAppService NOTIFY changed)
    Q_PROPERTY(bool isEntry READ isEntry WRITE setIsEntry NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString tag READ tag NOTIFY changed)
public:
    explicit ProInfoBarState(QObject *parent = nullptr);

    AppCoreService *appService() const { return m_appService.data(); }
    void setAppService(AppCoreService *service);
    bool isEntry() const { return m_isEntry; }
    void setIsEntry(bool on);
    QString title() const;
    QString tag() const { return pro_plan::tag(m_proInfo); }

Q_SIGNALS:
    void changed();

private:
    QPointer<AppCoreService> m_appService;
    QVariantMap m_proInfo;
    bool m_isEntry = false;
};

// The plan page's feature rows and service row; follows proInfo.
class ProPageModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        tolven::AppCoreService *appService READ appService WRITE setAppService NOTIFY appServiceChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(bool hasService READ hasService NOTIFY serviceChanged)
    Q_PROPERTY(tolven::ProService service READ service NOTIFY serviceChanged)
    // The service picture as a file of the image cache; empty (a black square) until it is
    // there, and for addresses other than http and https, which are never fetched.
    Q_PROPERTY(QUrl servicePicture READ servicePicture NOTIFY servicePictureChanged)
public:
    enum Role {
        EmojiIconRole = Qt::UserRole + 1,
        TitleRole,
        DescriptionRole,
    };
    Q_ENUM(Role)

    // Takes the registered core service.
    explicit ProPageModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    AppCoreService *appService() const { return m_appService.data(); }
    void setAppService(AppCoreService *service);
    bool hasService() const { return m_service.has_value(); }
    ProService service() const { return m_service.value_or(ProService()); }
    QUrl servicePicture() const { return m_servicePicture; }

Q_SIGNALS:
    void appServiceChanged();
    void countChanged();
    void serviceChanged();
    void servicePictureChanged();

private:
    void reload();
    QCoro::Task<> fetchServicePicture(QUrl address);

    QPointer<AppCoreService> m_appService;
    QUrl m_servicePicture;
    QList<ProFeature> m_rows;
    std::optional<ProService> m_service;
};

} // namespace tolven
