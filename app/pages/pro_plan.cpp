/*
 * Reads the core service's proInfo map into the plan banner's titles and the plan page's feature
 * rows and service row. The pro_plan functions hold the rules for missing or mistyped keys, and
 * the two classes only call them. The banner copies proInfo once when it gets its service. The
 * page model reloads on each proInfoChanged, resets its rows and starts a fetch of the service
 * picture through the image cache, whose late answer is dropped if the address changed meanwhile.
 */
#include "pro_plan.h"

#include "image_cache.h"
#include "service_registry.h"
#include "value_text.h"

#include <tolven/core/log.h>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

namespace pro_plan {

namespace {

// A key counts as present only when it holds a valid, non-null value, so a key mapped to null
// reads like a missing one.
bool present(const QVariantMap &map, const QString &key)
{
    const QVariant v = map.value(key);
    return v.isValid() && !v.isNull();
}

// Absent or null shows as nothing; any other value by its text form.
QString text(const QVariantMap &map, const QString &key)
{
    return present(map, key) ? valueText(map.value(key)) : QString();
}

bool isMap(const QVariant &v) { return v.typeId() == QMetaType::QVariantMap; }

} // namespace

QString entryTitle(const QVariantMap &proInfo)
{
    // Falls back only when the key is absent or null: a present empty text gives an empty title,
    // and a number shows by its text form.
    return present(proInfo, QStringLiteral("getProTitle")) ? text(proInfo, QStringLiteral("getProTitle"))
                                                                  : QStringLiteral("Get Pro Plan");
}

QString pageTitle(const QVariantMap &proInfo)
{
    return present(proInfo, QStringLiteral("proTitle"))        ? text(proInfo, QStringLiteral("proTitle"))
                                                               : QStringLiteral("Pro Plan");
}

QString tag(const QVariantMap &proInfo) { return text(proInfo, QStringLiteral("title")); }

QList<ProFeature> features(const QVariantMap &proInfo)
{
    QList<ProFeature> rows;
    const QVariant list = proInfo.value(QStringLiteral("infoList"));
    // An absent or null infoList gives no rows silently; only a present value of another type is
    // logged.
    if (!present(proInfo, QStringLiteral("infoList")))
        return rows;
    if (list.typeId() != QMetaType::QVariantList) {
        qCWarning(lcApp) << "plan: \"infoList\" is not a list; no feature rows";
        return rows;
    }
    const QVariantList entries = list.toList();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!isMap(entries.at(i))) {
            qCWarning(lcApp) << "plan: feature entry" << i << "is not a map; skipped";
            continue;
        }
        const QVariantMap e = entries.at(i).toMap();
        rows.append({text(e, QStringLiteral("emojiIcon")),
                          text(e, QStringLiteral("title")), text(e, QStringLiteral("description"))});
    }
    return rows;
}

std::optional<ProService> service(const QVariantMap &proInfo)
{
    if (!present(proInfo, QStringLiteral("service")))
        return std::nullopt;
    const QVariant v = proInfo.value(QStringLiteral("service"));
    if (!isMap(v)) {
        qCWarning(lcApp) << "plan: \"service\" is not a map; no service row";
        return std::nullopt;
    }
    const QVariantMap m = v.toMap();
    ProService s;
    s.title = text(m, QStringLiteral("title"));
    s.description = text(m, QStringLiteral("description"));
    const QVariant code = m.value(QStringLiteral("serviceCode"));
    // Only a text is parsed as an address, in strict mode; a present non-text value is logged, and
    // either way the service row still appears, with an empty picture address.
    if (code.typeId() == QMetaType::QString) {
        const QUrl url(code.toString(), QUrl::StrictMode);
        if (isWebPictureAddress(url))
            s.serviceCode = url;
        else
            qCWarning(lcApp) << "plan: the service picture is not an http or https address; not loaded";
    } else if (present(m, QStringLiteral("serviceCode"))) {
        qCWarning(lcApp) << "plan: the service picture address is not a text; not loaded";
    }
    return s;
}

bool isWebPictureAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace pro_plan

ProInfoBarState::ProInfoBarState(QObject *parent) : QObject(parent)
{
    setAppService(findService<AppCoreService>());
}

void ProInfoBarState::setAppService(AppCoreService *service)
{
    // Skips only a repeat of the same non-null service; setting null twice still rereads and
    // emits, giving an empty proInfo and so the default titles.
    if (service == m_appService && service)
        return;
    m_appService = service;
    // Read once, when the banner gets its service.
    m_proInfo = service ? service->proInfo() : QVariantMap();
    Q_EMIT changed();
}

void ProInfoBarState::setIsEntry(bool on)
{
    if (on == m_isEntry)
        return;
    m_isEntry = on;
    Q_EMIT changed();
}

QString ProInfoBarState::title() const
{
    return m_isEntry ? pro_plan::entryTitle(m_proInfo) : pro_plan::pageTitle(m_proInfo);
}

ProPageModel::ProPageModel(QObject *parent) : QAbstractListModel(parent)
{
    setAppService(findService<AppCoreService>());
}

int ProPageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ProPageModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid and child indexes before the row lookup; DisplayRole and TitleRole both give
    // the title.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ProFeature &row = m_rows.at(index.row());
    switch (role) {
    case EmojiIconRole:
        return row.emojiIcon;
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case DescriptionRole:
        return row.description;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProPageModel::roleNames() const
{
    return {{EmojiIconRole, "emojiIcon"}, {TitleRole, "title"}, {DescriptionRole, "description"}};
}

void ProPageModel::setAppService(AppCoreService *service)
{
    if (service == m_appService && service)
        return;
    // The old service's connections to this model are cut before the new one is linked, so only
    // the current service's proInfoChanged triggers reload.
    if (m_appService)
        disconnect(m_appService, nullptr, this, nullptr);
    m_appService = service;
    if (service)
        connect(service, &AppCoreService::proInfoChanged, this, &ProPageModel::reload);
    Q_EMIT appServiceChanged();
    reload();
}

void ProPageModel::reload()
{
    const QVariantMap info = m_appService ? m_appService->proInfo() : QVariantMap();
    const int before = int(m_rows.size());
    beginResetModel();
    m_rows = pro_plan::features(info);
    endResetModel();
    // The count is compared across the reset, so countChanged is emitted only when the number of
    // rows differs.
    if (before != m_rows.size())
        Q_EMIT countChanged();
    m_service = pro_plan::service(info);
    Q_EMIT serviceChanged();
    const QUrl address = m_service ? m_service->serviceCode : QUrl();
    // The previous picture is cleared before any fetch, so a new or missing service never shows
    // the old service's picture while loading.
    if (m_servicePicture.isValid()) {
        m_servicePicture.clear();
        Q_EMIT servicePictureChanged();
    }
    if (pro_plan::isWebPictureAddress(address))
        fetchServicePicture(address);
}

QCoro::Task<> ProPageModel::fetchServicePicture(QUrl address)
{
    QPointer<ProPageModel> self(this);
    const ImageCache::Entry entry = co_await ImageCache::instance().fetch(address);
    // After the wait the model may be gone or reloaded, so the result is dropped unless the model
    // lives and its current service still has the same address.
    if (!self || !m_service || m_service->serviceCode != address)
        co_return;
    if (!entry.ok()) {
        qCWarning(lcApp).noquote() << u"plan service picture not loaded: "_s + entry.error;
        co_return;
    }
    m_servicePicture = QUrl::fromLocalFile(entry.path);
    Q_EMIT servicePictureChanged();
}

} // namespace tolven
