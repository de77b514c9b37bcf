/*
 * Desktop open and save dialogs, awaited as coroutines. current() gives the installed FileDialogs,
 * or else a static QuickFileDialogs. Its openFile and saveFile build a property map for show. show
 * creates the QML dialog host in the host window's engine, awaits its done signal or its
 * destruction, and turns the answered file URL into a local path.
 */
#include "file_dialogs.h"

#include <tolven/core/log.h>

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <qcorosignal.h>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

namespace {
// Set by install and never owned; while it is null, current() falls back to the Quick dialogs.
FileDialogs *g_installed = nullptr;

// The window the dialog belongs to: the focused one, else the first Quick window.
QQuickWindow *hostWindow()
{
    if (auto *w = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow()))
        return w;
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (auto *q = qobject_cast<QQuickWindow *>(w))
            return q;
    return nullptr;
}

QString filterFor(const QStringList &suffixes)
{
    QStringList patterns;
    for (const QString &s : suffixes)
        patterns << u"*."_s + s;
    // For example, {"png", "jpg"} gives "Images (*.png *.jpg)".
    return u"Images (%1)"_s.arg(patterns.join(u' '));
}
} // namespace

FileDialogs &FileDialogs::current()
{
    static QuickFileDialogs quick;
    return g_installed ? *g_installed : quick;
}

void FileDialogs::install(FileDialogs *dialogs) { g_installed = dialogs; }

QCoro::Task<QString> QuickFileDialogs::openFile(QString title, QStringList suffixes)
{
    QVariantMap props;
    props.insert(u"title"_s, title);
    props.insert(u"fileMode"_s, 0); // FileDialog.OpenFile
    QStringList filters;
    filters.append(filterFor(suffixes));
    props.insert(u"nameFilters"_s, filters);
    co_return co_await show(props);
}

QCoro::Task<QString> QuickFileDialogs::saveFile(QString title, QString proposedName)
{
    QVariantMap props;
    props.insert(u"title"_s, title);
    props.insert(u"fileMode"_s, 2); // FileDialog.SaveFile
    const QUrl folder = QUrl::fromLocalFile(QDir::homePath());
    props.insert(u"currentFolder"_s, folder);
    // A bare proposedName such as out.png is offered inside the home folder, which currentFolder
    // also opens.
    props.insert(u"selectedFile"_s, QUrl::fromLocalFile(QDir(QDir::homePath()).filePath(proposedName)));
    co_return co_await show(props);
}

QCoro::Task<QString> QuickFileDialogs::show(QVariantMap properties)
{
    QQuickWindow *window = hostWindow();
    QQmlEngine *engine = window ? qmlEngine(window) : nullptr;
    // When the window itself has no QML engine, the engine of its content item is tried.
    if (!engine && window)
        engine = qmlEngine(window->contentItem());
    if (!engine) {
        qCWarning(lcApp) << "no window to show a file dialog in";
        co_return QString();
    }
    QQmlComponent component(engine, QUrl(u"qrc:/services/FileDialogHost.qml"_s));
    QVariantMap props = properties;
    props.insert(u"parentWindow"_s, QVariant::fromValue<QWindow *>(window));
    QPointer<QObject> dialog = component.createWithInitialProperties(props);
    if (!dialog) {
        qCWarning(lcApp).noquote() << "file dialog failed:" << component.errorString();
        co_return QString();
    }
    // Parenting the dialog to the window ties its lifetime to that window.
    dialog->setParent(window);
    detail::DialogWaiter waiter;
    QObject::connect(dialog, SIGNAL(done(QString)), &waiter, SLOT(done(QString)));
    // A dialog that goes away with its window counts as cancelled.
    QObject::connect(dialog, &QObject::destroyed, &waiter, [&waiter] { waiter.done(QString()); });
    QMetaObject::invokeMethod(dialog, "open");
    auto answered = qCoro(&waiter, &detail::DialogWaiter::finished);
    const QString fileUrl = co_await answered;
    // The QPointer is null here when the window has already destroyed the dialog, so deleteLater
    // is called only on a live one.
    if (dialog)
        dialog->deleteLater();
    // An empty answer, from a cancel or from destruction, stays empty instead of becoming a path.
    co_return fileUrl.isEmpty() ? QString() : QUrl(fileUrl).toLocalFile();
}

} // namespace tolven
