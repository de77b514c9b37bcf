/*
 * Forwards QML's text reads and writes to the application's system clipboard.
 */
#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tolven {

void Clipboard::setText(const QString &text) { QGuiApplication::clipboard()->setText(text); }

QString Clipboard::text() const { return QGuiApplication::clipboard()->text(); }

} // namespace tolven
