#include "http.h"

#include <QQmlEngine>
#include <QSslConfiguration>

namespace tolven {

QNetworkAccessManager *MyHttpOverrides::makeClient(QObject *parent)
{
    auto *nam = new QNetworkAccessManager(parent);
    // Redirects are followed only to the same or a safer scheme; TLS peers are verified
    // (Qt's default, stated here so nobody weakens it by accident).
    nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    auto ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    QSslConfiguration::setDefaultConfiguration(ssl);
    return nam;
}

QNetworkAccessManager *MyHttpOverrides::client()
{
    static QNetworkAccessManager *nam = makeClient(nullptr);
    return nam;
}

void MyHttpOverrides::install(QQmlEngine *engine)
{
    client();
    if (engine && !engine->networkAccessManagerFactory())
        engine->setNetworkAccessManagerFactory(new MyHttpOverrides);
}

} // namespace tolven
