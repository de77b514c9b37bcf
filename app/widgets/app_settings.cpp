#include "widgets/app_settings.h"

#include "platform/platform.h"

#include <tolven/core/log.h>
#include <tolven/core/settings.h>

#include <QUrl>

namespace tolven {

using namespace Qt::Literals::StringLiterals;

AppSettings::AppSettings(QObject *parent) : QObject(parent) {}

QString AppSettings::termsUrl() const { return DeploymentSettings::current().termsUrl; }
QString AppSettings::privacyUrl() const { return DeploymentSettings::current().privacyUrl; }
QString AppSettings::siteUrl() const { return DeploymentSettings::current().siteUrl; }

bool AppSettings::phoneLayout() const
{
#if defined(Q_OS_IOS) || defined(Q_OS_ANDROID)
    return true;
#else
    return false;
#endif
}

QCoro::Task<bool> AppSettings::openWebUrl(QString url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    bool opened = false;
    if (parsed.isValid() && !parsed.host().isEmpty() && (scheme == u"http"_s || scheme == u"https"_s))
        opened = co_await platform::launchUrl(parsed);
    if (!opened)
        qCWarning(lcTolven).noquote() << u"Could not launch "_s + url;
    co_return opened;
}

void AppSettings::launchUrl(const QString &url)
{
    openWebUrl(url); // not awaited: the outcome is only logged
}

} // namespace tolven
