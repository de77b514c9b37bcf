#pragma once
// What the screens need of the deployment settings and of the URL opener: the terms and
// privacy addresses, and opening a web page in the system's browser.

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>
#include <qcorotask.h>

namespace tolven {

class AppSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString termsUrl READ termsUrl CONSTANT)
    Q_PROPERTY(QString privacyUrl READ privacyUrl CONSTANT)
    Q_PROPERTY(QString siteUrl READ siteUrl CONSTANT)
    // The host name of the product site, shown under "Share To Your Friends".
    Q_PROPERTY(QString siteHost READ siteHost CONSTANT)
    // The workspace shows its phone layout only on real phones (iOS, Android).
    Q_PROPERTY(bool phoneLayout READ phoneLayout CONSTANT)
public:
    explicit AppSettings(QObject *parent = nullptr);

    QString termsUrl() const;
    QString privacyUrl() const;
    QString siteUrl() const;
    QString siteHost() const;
    bool phoneLayout() const;

    // Opens an http or https address in the browser; anything else, and a refusal of the
    // opener, is logged as "Could not launch <address>" and otherwise ignored.
    Q_INVOKABLE void launchUrl(const QString &url);
    // The same, awaitable: true when the page was handed to the browser.
    static QCoro::Task<bool> openWebUrl(QString url);

    // Opens the mail client with a new message to address, through a mailto link. Only a
    // plain address is taken: one "@" with text on both sides, no blanks, control characters
    // or characters that would add headers, recipients or parts to the link ("?", "&", "#",
    // "%", ",", ";", ":", "/", "<", ">", quotes). Anything else is logged and ignored.
    Q_INVOKABLE void openMail(const QString &address);
    static bool isPlainMailAddress(const QString &address);
    // The system's way of sharing a text; on Linux it goes to the clipboard.
    Q_INVOKABLE void shareText(const QString &text);
    // Puts text on the clipboard; true once the clipboard holds it.
    Q_INVOKABLE bool copyText(const QString &text);

private:
    static QCoro::Task<> openMailUrl(QUrl url);
    static QCoro::Task<> shareTextTask(QString text);
};

} // namespace tolven
