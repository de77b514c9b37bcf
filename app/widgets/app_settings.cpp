/*
 * Gives the screens the deployment addresses and a few platform actions: opening web pages and the
 * mail client, sharing text and copying it. The QML-callable actions start coroutines and discard
 * the returned task, so a failure only reaches the log. openMail() checks the address before
 * building a mailto URL from it.
 */
#include "app_settings.h"

#include "platform.h"

#include <tolven/core/log.h>
#include <tolven/core/settings.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

namespace tolven {

using namespace Qt::Literals::StringLiterals;

AppSettings::AppSettings(QObject *parent) : QObject(parent) {}

QString AppSettings::termsUrl() const { return DeploymentSettings::current().termsUrl; }
QString AppSettings::privacyUrl() const { return DeploymentSettings::current().privacyUrl; }
QString AppSettings::siteUrl() const { return DeploymentSettings::current().siteUrl; }

// Decided at compile time by the target platform.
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
    // The text is trimmed before strict parsing, so surrounding whitespace does not make the URL
    // invalid.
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

QString AppSettings::siteHost() const { return QUrl(siteUrl()).host(); }

bool AppSettings::isPlainMailAddress(const QString &address)
{
    // Refusing '?', '&', '#' and similar characters keeps the address from adding query or
    // fragment parts to the mailto URL.
    static const QString refused = u"?&#%,;:/<>\"'\\()[]"_s;
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || at == address.size() - 1 || address.count(u'@') != 1)
        return false;
    for (const QChar c : address) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            refused.contains(c))
            return false;
    }
    return true;
}

void AppSettings::openMail(const QString &address)
{
    if (!isPlainMailAddress(address)) {
        qCWarning(lcTolven) << "feedback address is not a plain mail address; not opened";
        return;
    }
    QUrl url;
    url.setScheme(u"mailto"_s);
    // The address becomes the URL path, as a mailto URL expects.
    url.setPath(address);
    openMailUrl(url);
}

QCoro::Task<> AppSettings::openMailUrl(QUrl url)
{
    if (!co_await platform::launchUrl(url))
        qCWarning(lcTolven) << "the mail client could not be opened";
}

// The task is not awaited; a failure is only logged.
void AppSettings::shareText(const QString &text) { shareTextTask(text); }

QCoro::Task<> AppSettings::shareTextTask(QString text)
{
    // An empty file list shares the text alone.
    if (!co_await platform::shareFiles(QStringList(), text))
        qCWarning(lcTolven) << "the text could not be shared";
}

bool AppSettings::copyText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    // Success is read back from the clipboard, so a platform that drops or changes the text gives
    // false, as does having no clipboard at all.
    return clipboard->text() == text;
}

} // namespace tolven
