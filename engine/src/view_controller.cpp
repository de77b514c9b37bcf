/*
 * The constructor locates the App library and queues runEntry. runEntry loads the library and
 * calls its entry with this controller as the EngineHost; the entry then calls runApp or fail.
 * shutdown is reached from aboutToQuit or from the destructor, acts once, and only after the entry
 * has run.
 */
#include "tolven/engine/view_controller.h"

#include <tolven/core/log.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>

namespace tolven::engine {

ViewController::ViewController(QQuickView *view, QStringList arguments, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_arguments(std::move(arguments))
{
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_library.setFileName(locateAppLibrary());
    QMetaObject::invokeMethod(this, &ViewController::runEntry, Qt::QueuedConnection);
    // Before exec() returns, while the event loop's objects still exist.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ViewController::shutdown);
}

ViewController::~ViewController() { shutdown(); }

void ViewController::shutdown()
{
    // Before the entry has run there is nothing of the library to take down. The flag stops the
    // second caller, aboutToQuit followed by the destructor, from repeating the work.
    if (m_shutDown || !m_entryRan)
        return;
    m_shutDown = true;
    // The screens go first, so no binding reads a service that is being taken down.
    if (m_view)
        m_view->setSource(QUrl());
    // This runs pending deleteLater calls, so the QML objects released by clearing the source are
    // gone before the library's own shutdown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The shutdown export is optional; a library without it is simply not called.
    if (auto down = reinterpret_cast<AppShutdown>(m_library.resolve(kAppShutdownSymbol)))
        down();
    qCDebug(lcEngine) << "application taken down";
}

QString ViewController::locateAppLibrary()
{
    const QByteArray env = qgetenv("TOLVEN_APP_LIBRARY");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QDir exeDir(QCoreApplication::applicationDirPath());
    for (const QString &candidate :
         {exeDir.filePath(QStringLiteral("../lib/libApp.so")),
                          exeDir.filePath(QStringLiteral("../Frameworks/libApp.dylib")),
                                          exeDir.filePath(QStringLiteral("libApp.so"))}) {
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    }
    // When no candidate file exists, the bare name lets QLibrary search its usual paths and add
    // the platform's prefix and suffix.
    return QStringLiteral("App");
}

QQmlEngine *ViewController::qmlEngine() { return m_view ? m_view->engine() : nullptr; }

void ViewController::runEntry()
{
    if (!m_library.load()) {
        fail(QStringLiteral("Cannot load the application library: %1").arg(m_library.errorString()));
        return;
    }
    auto entry = reinterpret_cast<AppEntry>(m_library.resolve(kAppEntrySymbol));
    if (!entry) {
        fail(QStringLiteral("The application library has no entry %1").arg(QLatin1String(kAppEntrySymbol)));
        return;
    }
    qCDebug(lcEngine) << "running the application entry";
    // The flag is set before the call, so from here on shutdown treats the library as started.
    m_entryRan = true;
    entry(this);
}

void ViewController::runApp(const QUrl &rootQml)
{
    if (!m_view)
        return;
    m_view->setSource(rootQml);
    // A load error becomes a start failure that lists every QML error, one per line, and appShown
    // is not emitted.
    if (m_view->status() == QQuickView::Error) {
        QStringList errors;
        for (const auto &e : m_view->errors())
            errors << e.toString();
        fail(QStringLiteral("The application's screens failed to load:\n%1").arg(
            errors.join(QLatin1Char('\n'))));
        return;
    }
    Q_EMIT appShown();
}

void ViewController::fail(const QString &message)
{
    m_failure = message;
    qCritical().noquote() << message;
    Q_EMIT startFailed(message);
}

} // namespace tolven::engine
