#pragma once
// Picking, saving and sharing pictures. Desktop systems (Linux included) use the open and
// save dialogs; the pictures to save or share come through the image cache.

#include <QByteArray>
#include <QUrl>
#include <qcorotask.h>

#include <optional>

namespace tolven {

// Lets the user choose one picture; its bytes, or nothing when cancelled or unreadable.
QCoro::Task<std::optional<QByteArray>> pickImage();

// Saves the picture at url where the user chooses; reports "Saved" or the error as a toast.
// A cancelled dialog saves and reports nothing.
QCoro::Task<> saveImage(QUrl url);

// Hands the picture at url to the system's share service with the text "Share picture".
QCoro::Task<> share(QUrl url);

} // namespace tolven
