#pragma once
#include <QList>
#include <QString>
#include <QUrl>

namespace tolven::plugins {

// The platform's half of the share plug-in: hands the files and the text to the system's way of
// sharing. Returns how they went ("clipboard", "picker"), or an empty text with *error set.
QString showShareSheet(const QList<QUrl> &files, const QString &text, QString *error);

} // namespace tolven::plugins
