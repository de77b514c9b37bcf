/*
 * Coroutines for picking, saving and sharing pictures. pickImage reads the file chosen in the open
 * dialog. saveImage and share first check the address with refused, then fetch the picture through
 * the image cache, and report failures as toasts. On Android and iOS, picking and saving return at
 * once without doing anything; sharing runs on every platform.
 */
#include "pictures.h"

#include "async_io.h"
#include "file_dialogs.h"
#include "image_cache.h"
#include "platform.h"
#include "toast.h"
#include "translate.h"

#include <tolven/core/log.h>

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

namespace {
QStringList pictureSuffixes() { return {u"bmp"_s, u"gif"_s, u"jpeg"_s, u"jpg"_s, u"png"_s}; }

// Pictures come from the web only. Qt's network access also reads file:, qrc: and data:
// addresses, which would hand local files to a save dialog or the share sheet.
bool refused(const QUrl &url)
{
    const QString scheme = url.scheme();
    // Only http or https with a non-empty host passes, so an https address without a host is still
    // refused.
    if ((scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty())
        return false;
    qCWarning(lcApp).noquote() << "picture address refused, scheme:"
                               << (scheme.isEmpty() ? u"(none)"_s : scheme);
    Toast::instance().showError(u"Invalid picture address"_s);
    return true;
}
} // namespace

QCoro::Task<std::optional<QByteArray>> pickImage()
{
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    co_return std::nullopt; // no photo-library picker in this build
#else
    // Named arguments: GCC 12 mishandles temporaries inside a co_await expression.
    const QString title = trText(u"Select Images"_s);
    const QStringList suffixes = pictureSuffixes();
    const QString path = co_await FileDialogs::current().openFile(title, suffixes);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        co_return std::nullopt;
    const auto bytes = co_await async::readFile(path);
    // An unreadable file is only logged here; the empty optional goes back to the caller.
    if (!bytes)
        qCWarning(lcApp) << "picked picture could not be read";
    co_return bytes;
#endif
}

QCoro::Task<> saveImage(QUrl url)
{
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    co_return; // no photo-library saver in this build
#else
    if (refused(url))
        co_return;
    Toast &toast = Toast::instance();
    // Each early return below clears this spinner, either with dismiss or with a toast, because
    // showing a toast also turns loading off.
    toast.showLoading();
    const ImageCache::Entry cached = co_await ImageCache::instance().fetch(url);
    if (!cached.ok()) {
        toast.dismiss();
        toast.showError(cached.error);
        co_return;
    }
    const QString target = co_await FileDialogs::current().saveFile(u"Save Your File to desired location"_s,
                                                                    QFileInfo(cached.path).fileName());
    if (target.isEmpty()) {
        toast.dismiss();
        co_return;
    }
    const auto bytes = co_await async::readFile(cached.path);
    QString error;
    // A failed read and a failed write end in the same error toast; an empty text from writeFile
    // counts as success.
    if (!bytes)
        error = u"The cached picture could not be read"_s;
    else
        error = co_await async::writeFile(target, *bytes);
    if (!error.isEmpty()) {
        toast.showError(error);
        co_return;
    }
    toast.showSuccess(trText(u"Saved"_s));
#endif
}

QCoro::Task<> share(QUrl url)
{
    if (refused(url))
        co_return;
    const ImageCache::Entry cached = co_await ImageCache::instance().fetch(url);
    if (!cached.ok()) {
        Toast::instance().showError(cached.error);
        co_return;
    }
    QStringList paths;
    // The share service takes a list, so the single cached file goes in as a one-element list.
    paths.append(cached.path);
    if (!co_await platform::shareFiles(paths, trText(u"Share picture"_s)))
        qCWarning(lcApp) << "sharing the picture failed";
}

} // namespace tolven
