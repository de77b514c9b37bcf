#pragma once
// What the screens need of the deployment settings and of the URL opener: the terms and
// privacy addresses, and opening a web page in the system's browser.

#include <QObject>
#include <QQmlEngine>
#include <QString>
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
    // The workspace shows its phone layout only on real phones (iOS, Android).
    Q_PROPERTY(bool phoneLayout READ phoneLayout CONSTANT)
public:
    explicit AppSettings(QObject *parent = nullptr);

    QString termsUrl() const;
    QString privacyUrl() const;
    QString siteUrl() const;
    bool phoneLayout() const;

    // Opens an http or https address in the browser; anything else, and a refusal of the
    // opener, is logged as "Could not launch <address>" and otherwise ignored.
    Q_INVOKABLE void launchUrl(const QString &url);
    // The same, awaitable: true when the page was handed to the browser.
    static QCoro::Task<bool> openWebUrl(QString url);
};

} // namespace tolven
