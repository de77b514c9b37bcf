/*
 * A start failure is shown in a standalone dialog built from inline QML with its own QML engine: a
 * heading, the message and an OK button that closes the dialog. canShowWindows tells callers
 * whether the platform can show such a window at all.
 */
#include "start_failure.h"

#include <tolven/core/log.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace tolven::host {

namespace {
// The window grows with the wrapped message but never gets shorter than 170.
const char kWindowQml[] = R"(
import QtQuick
import QtQuick.Window

Window {
    id: root
    property string message
    title: "Tolven"
    flags: Qt.Dialog
    width: 480
    height: Math.max(170, content.implicitHeight + 48)
    color: "#ffffff"

    Column {
        id: content
        x: 24; y: 24
        width: root.width - 48
        spacing: 16
        Text {
            width: parent.width
            text: "Tolven cannot start"
            font.pixelSize: 17
            font.bold: true
            color: "#202124"
        }
        Text {
            objectName: "message"
            width: parent.width
            text: root.message
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: "#202124"
        }
        Rectangle {
            objectName: "okButton"
            anchors.right: parent.right
            width: 96; height: 34; radius: 6
            color: okArea.pressed ? "#2a56b0" : "#3467d6"
            Text { anchors.centerIn: parent; text: "OK"; color: "#ffffff"; font.pixelSize: 14 }
            MouseArea { id: okArea; anchors.fill: parent; onClicked: root.close() }
        }
    }
}
)";
} // namespace

bool canShowWindows()
{
    const QString platform = QGuiApplication::platformName();
    // The offscreen and minimal platforms have no visible screen, so a dialog there could never be
    // seen or closed.
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QQuickWindow *makeStartFailureWindow(const QString &message)
{
    auto *engine = new QQmlEngine;
    QQmlComponent component(engine);
    // The URL only names the inline source, for error messages and relative lookups.
    component.setData(QByteArray(kWindowQml), QUrl(QStringLiteral("start_failure.qml")));
    QObject *object = component.createWithInitialProperties({{QStringLiteral("message"), message}});
    auto *window = qobject_cast<QQuickWindow *>(object);
    // If the QML fails, or its root is not a window, the object and the engine are freed. The null
    // return tells the caller to exit without a dialog.
    if (!window) {
        qCWarning(lcApp).noquote() << "start failure window:" << component.errorString();
        delete object;
        delete engine;
        return nullptr;
    }
    // From here the window owns the engine, so deleting the returned window also frees the engine.
    engine->setParent(window); // the engine goes with its window
    return window;
}

} // namespace tolven::host
