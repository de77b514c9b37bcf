#include "share_sheet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tolven::plugins {

// Linux has no system share sheet: the file and the text go on the clipboard, where any
// program can take them.
QString showShareSheet(const QList<QUrl> &files, const QString &text, QString *error)
{
    auto *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        *error = QStringLiteral("No clipboard");
        return {};
    }
    auto *mime = new QMimeData;
    mime->setUrls(files);
    mime->setText(text);
    clipboard->setMimeData(mime);
    return QStringLiteral("clipboard");
}

} // namespace tolven::plugins
