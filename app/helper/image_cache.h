#pragma once
// The on-disk picture cache in the user's own cache folder (private to the user): files named by a hash of
// their address, an index (address -> file) in SQLite through the sqlite plug-in, downloads through the
// shared HTTP client.

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <qcorotask.h>

namespace tolven {

class ImageCache : public QObject
{
    Q_OBJECT
public:
    static ImageCache &instance();

    struct Entry
    {
        QString path;  // the cached file
        QString error; // why there is none
        bool fromCache = false;
        bool ok() const { return !path.isEmpty(); }
    };

    // The picture at url as a cached file: from the cache when it is there, else downloaded
    // into it. Only http and https addresses are fetched; any other is refused unread.
    QCoro::Task<Entry> fetch(QUrl url);

    // The cache's folder inside the user's cache folder.
    static QString folderIn(const QString &cacheDirectory);
    // Makes folder (blocking) private to this user: 0700, not a link, owned by the user.
    // Returns why it cannot be used, empty when it can.
    static QString makePrivateFolder(const QString &folder);
    // The file name for url: a hash of the address, with the picture's type as suffix
    // (from the address, else from the bytes).
    static QString fileNameFor(const QUrl &url, const QByteArray &bytes = {});

private:
    ImageCache() = default;
    QCoro::Task<int> index(QString folder);
    QCoro::Task<QString> lookupIndex(int db, QUrl url);

    QHash<QString, int> m_indexes; // folder -> database id of the sqlite plug-in
};

} // namespace tolven
