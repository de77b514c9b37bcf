#pragma once
// MyHttpOverrides: the process-wide maker of HTTP clients. Every client (backend, chat
// proxy, uploads, images in QML) comes from here and uses standard certificate validation.

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>

class QQmlEngine;

namespace tolven {

class MyHttpOverrides : public QQmlNetworkAccessManagerFactory
{
public:
    // Installs the factory for QML and makes the shared client.
    static void install(QQmlEngine *engine);
    // The shared client of the UI thread.
    static QNetworkAccessManager *client();
    // A new client with the standard set-up, owned by parent.
    static QNetworkAccessManager *makeClient(QObject *parent);

    QNetworkAccessManager *create(QObject *parent) override { return makeClient(parent); }
};

} // namespace tolven
