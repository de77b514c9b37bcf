#pragma once
// Whole files written so that a reader finds the old content or the new, never a torn or an
// empty file, and so that a failed write is reported instead of passing for done.

#include <QByteArray>
#include <QString>

namespace tolven::files {

enum class Links {
    Follow, // a link at path is followed: its target gets the bytes
    Refuse, // a link at path fails the write; nothing is written anywhere
};

// Writes bytes to a temporary file beside path, checks that all of them reached it, then
// renames it over path. On failure returns false with its text in *error (a full disk, or
// "File too large" under a file size limit) and path is left as it was.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error,
                     Links links = Links::Follow);

} // namespace tolven::files
