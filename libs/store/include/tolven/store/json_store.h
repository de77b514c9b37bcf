#pragma once
// A persistent JSON key-value container: one file "<name>.gs" (a UTF-8 JSON object) plus a
// backup copy "<name>.bak" in one folder. Writes change the in-memory object at once; the
// disk follows in order on a background thread, a burst of writes coalesced into one flush
// and flushes spaced at least kMinFlushSpacingMs apart. Each file is written to a temporary
// file and renamed, so a crash never leaves a torn file. The UI thread never touches disk.
// A flush that fails (a full disk) keeps the old files and the data pending, and is tried
// again every kRetryAfterFailureMs; saveFailing tells when that starts and ends. A store in
// a folder that cannot be written opens read-only: it reads, and never touches a file.

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>

namespace tolven::store {

class JsonStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly CONSTANT)
    Q_PROPERTY(bool saveFailing READ saveFailing NOTIFY saveFailingChanged)
public:
    static constexpr qint64 kMinFlushSpacingMs = 250;
    static constexpr qint64 kRetryAfterFailureMs = 5000;

    ~JsonStore() override; // waits for pending flushes

    // Names must match [A-Za-z0-9]{1,64}; anything else is refused (never used in a path).
    static bool isValidName(const QString &name);

    // Opens (creating when missing) the container `name` in `dir`. A file that does not
    // decode is replaced by the backup's content; both damaged gives an empty object. Each
    // damaged file is kept under a name of its own ("<name>.gs.damaged-<UTC time>", a
    // counter added when that exists), never overwritten. The content so obtained is
    // flushed at once. Returns nullptr with *error set when the name is invalid, the folder
    // cannot be used, the file cannot be read, or another store of this process has the
    // file open (one file, one writer).
    static QCoro::Task<JsonStore *> open(QString dir, QString name, QString *error = nullptr);

    QString name() const;
    QString filePath() const;
    QString backupPath() const;

    QJsonValue read(const QString &key) const;
    bool contains(const QString &key) const;
    QJsonObject all() const;
    void write(const QString &key, const QJsonValue &value);
    void remove(const QString &key);
    // Removes every key (the file then holds {}).
    void erase();

    // A key whose value its owner keeps outside the store, in a form that is cheap to change
    // (shared lists, say), so a small change does not copy or convert the whole value. When a
    // flush starts the store calls the source on this thread; it must be cheap (shared copies)
    // and returns what the disk thread calls to get the value as JSON. read(), contains() and
    // all() see the value too (converted on the spot). write(), remove() and erase() of the
    // key end the binding (unbound() tells the owner).
    using Snapshot = std::function<QJsonValue()>;
    using Source = std::function<Snapshot()>;
    void bind(const QString &key, Source source);
    bool isBound(const QString &key) const;
    // The bound value of key changed: it goes to disk with the next flush.
    void touch(const QString &key);

    // Completes when everything written so far is on disk (or its flush failed: see
    // lastError()). Starts a pending flush at once instead of waiting for the spacing.
    QCoro::Task<> flushed();
    // Number of flushes started so far (benchmarks, tests).
    int flushCount() const;
    // The last flush's failure, empty after a successful one.
    QString lastError() const;
    // Opened from a folder or file that cannot be written: changes stay in memory only.
    bool isReadOnly() const;
    // The latest flush failed; the data stays pending and is tried again.
    bool saveFailing() const;
    // Something written is not on disk yet.
    bool hasUnsavedChanges() const;

Q_SIGNALS:
    // A flush has ended; ok is false when a file could not be written.
    void flushFinished(bool ok);
    // The binding of key ended (see bind()).
    void unbound(const QString &key);
    // Flushing started to fail (true) or works again (false); not repeated per flush.
    void saveFailingChanged(bool failing);

private:
    struct Private;
    explicit JsonStore(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace tolven::store
