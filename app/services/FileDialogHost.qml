import QtQuick
import QtQuick.Dialogs

// One open or save dialog, made and shown by the file-dialog helper in C++.
FileDialog {
    signal done(string fileUrl)

    onAccepted: done(String(selectedFile))
    onRejected: done("")
}
