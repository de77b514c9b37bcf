#include "tolven/core/files.h"

#include <QFileInfo>
#include <QSaveFile>

#include <csignal>

namespace tolven::files {

namespace {
#ifdef SIGXFSZ
// Past a file size limit the kernel ends the process with SIGXFSZ in the middle of a write.
// Ignored, the write fails with EFBIG and its caller reports it like a full disk. Set when
// this library loads, so the app and the store have it before their first write.
[[maybe_unused]] const bool kFileSizeSignalIgnored = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
}();
#endif
} // namespace

// QSaveFile buffers small writes and its commit does not look at the flush that happens while
// closing, so on a full disk it would rename an empty file over the good one: flush and
// check here, before committing.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error, Links links)
{
    // QSaveFile writes through a link to its target; the rename alone would replace the link.
    if (links == Links::Refuse && QFileInfo(path).isSymLink()) {
        *error = QStringLiteral("Refused to write through a link: %1").arg(QFileInfo(path).fileName());
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tolven::files
