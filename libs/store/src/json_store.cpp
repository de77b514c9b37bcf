#include "tolven/store/json_store.h"

#include <tolven/core/clock.h>
#include <tolven/core/files.h>
#include <tolven/core/log.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <condition_variable>
#include <coroutine>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace tolven::store {

namespace {

// One background thread per container: jobs run one after another in the order posted, so
// flushes reach the disk in the order of the writes. The destructor drains the queue.
class DiskWorker
{
public:
    DiskWorker() : m_thread([this] { run(); }) {}
    ~DiskWorker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void post(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return; // stopping and nothing left
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    std::thread m_thread; // last: starts after the members above exist
};

QByteArray serialise(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QJsonObject> decode(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

bool writeBoth(const QString &file, const QString &backup, const QByteArray &bytes, QString *error)
{
    // Each through a temporary file and a rename: readers see the old or the new file, never a
    // torn one.
    return files::writeAtomically(file, bytes, error) && files::writeAtomically(backup, bytes, error);
}

// The file's bytes; empty when there is no file, nullopt when it exists but cannot be read.
std::optional<QByteArray> readAll(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        return QByteArray();
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// Whether the file can be replaced: a temporary file can be made beside it and the file
// itself is writable. No byte of the store is touched.
bool canReplace(const QString &path)
{
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.cancelWriting();
    return true;
}

// Moves a damaged file to a name of its own: the stamp, and a counter when that is taken.
// A rename needs no free space, and an existing copy is never replaced.
void keepDamaged(const QString &path, const QString &stamp, const QString &name)
{
    const QString base = path + u".damaged-"_s + stamp;
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + u'-' + QString::number(n);
    if (QFile::rename(path, target))
        qCWarning(lcStore).noquote() << "store" << name << "kept a damaged file as"
                                     << QFileInfo(target).fileName();
    else
        qCWarning(lcStore).noquote() << "store" << name << "could not keep the damaged file"
                                     << QFileInfo(path).fileName();
}

struct Loaded
{
    QString error; // empty on success
    QJsonObject data;
    bool readOnly = false;
    QString saveError; // the content could not be written back (it stays pending)
};

// Runs on the worker: read, recover, and write the result back at once.
Loaded load(const QString &dir, const QString &name, const QString &file, const QString &backup,
            const QString &stamp)
{
    Loaded out;
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir()) {
        out.error = u"Cannot use the folder %1"_s.arg(dir);
        return out;
    }
    const std::optional<QByteArray> bytes = readAll(file);
    if (!bytes) {
        // Never replace what could not even be read.
        out.error = u"Cannot read %1"_s.arg(file);
        return out;
    }
    bool fileDamaged = false;
    bool backupDamaged = false;
    if (auto object = decode(*bytes)) {
        out.data = *object;
    } else {
        fileDamaged = !bytes->isEmpty();
        if (fileDamaged)
            qCWarning(lcStore).noquote() << "store" << name << "does not decode; using its backup";
        const QByteArray backupBytes = readAll(backup).value_or(QByteArray()).trimmed();
        if (auto fromBackup = decode(backupBytes)) {
            out.data = *fromBackup;
        } else {
            backupDamaged = !backupBytes.isEmpty();
            if (fileDamaged || QFileInfo::exists(backup))
                qCWarning(lcStore).noquote()
                    << "store" << name << "backup does not decode either; starting empty";
        }
    }
    if (!canReplace(file) || !canReplace(backup)) {
        out.readOnly = true;
        qCWarning(lcStore).noquote() << "store" << name << "is read-only; changes will not be saved";
        return out;
    }
    if (fileDamaged)
        keepDamaged(file, stamp, name);
    if (backupDamaged)
        keepDamaged(backup, stamp, name);
    if (!writeBoth(file, backup, serialise(out.data), &out.saveError)) {
        out.saveError = u"Cannot write %1: %2"_s.arg(file, out.saveError);
        qCWarning(lcStore).noquote() << "store" << name << "flush failed:" << out.saveError;
    }
    return out;
}

// Files owned by an open store of this process: a second store on one file would lose the
// writes of one of them.
std::mutex g_ownedMutex;
QSet<QString> &ownedFiles()
{
    // Never destroyed: a store closed at exit still releases its file here.
    static auto *files = new QSet<QString>;
    return *files;
}
bool claimFile(const QString &file)
{
    std::lock_guard lock(g_ownedMutex);
    if (ownedFiles().contains(file))
        return false;
    ownedFiles().insert(file);
    return true;
}
void releaseFile(const QString &file)
{
    std::lock_guard lock(g_ownedMutex);
    ownedFiles().remove(file);
}

// An object of the calling thread that outlives every store: resumptions are posted to it,
// so they are not dropped when a store goes away.
QObject *homeOfThisThread()
{
    thread_local QObject *home = new QObject; // one per thread that awaits, for the process
    return home;
}

void resumeLater(std::coroutine_handle<> h)
{
    QMetaObject::invokeMethod(
        homeOfThisThread(), [h] { h.resume(); }, Qt::QueuedConnection);
}

// Runs fn on the worker and resumes the awaiting coroutine on its own thread through a plain
// queued call. Await it as a named local: it must live in the frame while suspended.
class LoadOnWorker
{
public:
    LoadOnWorker(DiskWorker *worker, std::function<Loaded()> fn)
        : m_worker(worker)
        , m_fn(std::move(fn))
        , m_result(std::make_shared<Loaded>())
    {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        QObject *target = homeOfThisThread();
        m_worker->post([h, target, fn = m_fn, result = m_result] {
            Loaded loaded = fn();
            QMetaObject::invokeMethod(
                target,
                [h, result, loaded] {
                    *result = loaded;
                    h.resume();
                },
                Qt::QueuedConnection);
        });
    }
    Loaded await_resume() { return *m_result; }

private:
    DiskWorker *m_worker;
    std::function<Loaded()> m_fn;
    std::shared_ptr<Loaded> m_result;
};

} // namespace

struct JsonStore::Private
{
    JsonStore *q = nullptr;
    QString dir;
    QString name;
    QString file;
    QString backup;
    QJsonObject data;
    std::map<QString, Source> bound;
    std::unique_ptr<DiskWorker> worker;

    quint64 writeSeq = 0;   // bumped by every change
    quint64 startedSeq = 0; // the change the latest flush carries; back to savedSeq when it failed
    quint64 savedSeq = 0;   // the change that is on disk in both files
    quint64 attempts = 0;   // flushes started
    quint64 ended = 0;      // flushes ended (they end in the order they start)
    bool inFlight = false;
    bool queued = false; // a start is posted to the event loop
    bool readOnly = false;
    bool failing = false;
    Clock *timerClock = nullptr;
    Clock::TimerId timer = 0;
    qint64 lastStartMs = std::numeric_limits<qint64>::min();
    // Callers awaiting flushed(): the flush attempt each waits for.
    std::vector<std::pair<quint64, std::coroutine_handle<>>> waiters;
    int flushCount = 0;
    QString lastError;

    // What the disk thread turns into the file's bytes: the plain values shared, each bound
    // value as its owner's snapshot.
    std::function<QByteArray()> snapshot() const
    {
        std::vector<std::pair<QString, Snapshot>> live;
        live.reserve(bound.size());
        for (const auto &[key, source] : bound)
            live.emplace_back(key, source());
        return [plain = data, live = std::move(live)] {
            QJsonObject all = plain;
            for (const auto &[key, value] : live)
                all.insert(key, value());
            return serialise(all);
        };
    }

    void unbind(const QString &key)
    {
        if (bound.erase(key))
            Q_EMIT q->unbound(key);
    }

    void changed()
    {
        ++writeSeq;
        schedule();
    }

    void cancelTimer()
    {
        if (timer && timerClock)
            timerClock->cancel(timer);
        timer = 0;
        timerClock = nullptr;
    }

    // Arranges the next flush: right after the current burst, or once the spacing since the
    // last flush has passed (a longer one while flushing fails, so a full disk is not hammered).
    void schedule()
    {
        if (readOnly || inFlight || queued || timer || writeSeq == startedSeq)
            return;
        Clock &clock = Clock::get();
        const qint64 spacing = failing ? kRetryAfterFailureMs : kMinFlushSpacingMs;
        const qint64 wait =
            lastStartMs == std::numeric_limits<qint64>::min() ? 0 : lastStartMs + spacing - clock.nowMs();
        if (wait <= 0) {
            queued = true;
            QMetaObject::invokeMethod(
                q, [this] { start(); }, Qt::QueuedConnection);
            return;
        }
        timerClock = &clock;
        timer = clock.schedule(wait, q, [this] {
            timer = 0;
            timerClock = nullptr;
            start();
        });
    }

    void start()
    {
        queued = false;
        cancelTimer();
        if (readOnly || inFlight || writeSeq == startedSeq)
            return;
        inFlight = true;
        startedSeq = writeSeq;
        ++attempts;
        lastStartMs = Clock::get().nowMs();
        ++flushCount;
        // The copy shares the data; serialising it on the worker costs the UI thread nothing.
        worker->post([q = q, bytes = snapshot(), seq = startedSeq, file = file, backup = backup] {
            QString error;
            const bool ok = writeBoth(file, backup, bytes(), &error);
            QMetaObject::invokeMethod(
                q, [q, seq, ok, error] { q->d->finished(seq, ok, error); }, Qt::QueuedConnection);
        });
    }

    void finished(quint64 seq, bool ok, const QString &error)
    {
        inFlight = false;
        ++ended;
        if (ok) {
            savedSeq = seq;
            lastError.clear();
        } else {
            // The old files are intact; what this flush carried is still to be written.
            startedSeq = savedSeq;
            lastError = error;
            qCWarning(lcStore).noquote() << "store" << name << "flush failed:" << error;
        }
        const bool failingChanged = setFailing(!ok);
        releaseWaiters(false);
        if (writeSeq != startedSeq) {
            if (!waiters.empty())
                start();
            else
                schedule();
        }
        Q_EMIT q->flushFinished(ok);
        if (failingChanged)
            Q_EMIT q->saveFailingChanged(failing);
    }

    bool setFailing(bool now)
    {
        if (failing == now)
            return false;
        failing = now;
        if (!now)
            qCInfo(lcStore).noquote() << "store" << name << "saves again";
        return true;
    }

    void releaseWaiters(bool all)
    {
        std::erase_if(waiters, [&](const auto &w) {
            if (!all && w.first > ended)
                return false;
            resumeLater(w.second);
            return true;
        });
    }

    // co_await Waiter{d, attempt}: resumes once flush number `attempt` has ended.
    struct Waiter
    {
        Private *d;
        quint64 attempt;
        bool await_ready() const noexcept { return d->ended >= attempt; }
        void await_suspend(std::coroutine_handle<> h) { d->waiters.emplace_back(attempt, h); }
        void await_resume() const noexcept {}
    };
};

JsonStore::JsonStore(std::unique_ptr<Private> dd) : d(std::move(dd)) { d->q = this; }

JsonStore::~JsonStore()
{
    d->cancelTimer();
    // Also when the flush on its way carries the latest change: it may fail.
    if (!d->readOnly && d->writeSeq != d->savedSeq) {
        d->worker->post([bytes = d->snapshot(), file = d->file, backup = d->backup, name = d->name] {
            QString error;
            if (!writeBoth(file, backup, bytes(), &error))
                qCWarning(lcStore).noquote() << "store" << name << "last flush failed:" << error;
        });
    }
    d->worker.reset(); // drains the queue
    releaseFile(d->file);
    // Callers still awaiting flushed() are let go (everything is on disk now), not left hanging.
    d->releaseWaiters(true);
}

bool JsonStore::isValidName(const QString &name)
{
    // Anchored as a whole: "$" alone would let a trailing line feed through.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(u"[A-Za-z0-9]{1,64}"_s));
    return re.match(name).hasMatch();
}

QCoro::Task<JsonStore *> JsonStore::open(QString dir, QString name, QString *error)
{
    if (!isValidName(name)) {
        const QString message = u"Invalid store name: only letters and digits, 1 to 64 of them"_s;
        qCWarning(lcStore).noquote() << "store could not be opened:" << message;
        if (error)
            *error = message;
        co_return nullptr;
    }
    auto d = std::make_unique<Private>();
    d->dir = dir;
    d->name = name;
    d->file = QDir::cleanPath(QDir(dir).absoluteFilePath(name + u".gs"_s));
    d->backup = QDir::cleanPath(QDir(dir).absoluteFilePath(name + u".bak"_s));
    if (!claimFile(d->file)) {
        const QString message = u"The store %1 is already open"_s.arg(name);
        qCWarning(lcStore).noquote() << message;
        if (error)
            *error = message;
        co_return nullptr;
    }
    d->worker = std::make_unique<DiskWorker>();
    const QString stamp =
        QDateTime::fromMSecsSinceEpoch(Clock::get().nowMs(), Qt::UTC).toString(u"yyyyMMdd-HHmmss"_s);

    LoadOnWorker loading(d->worker.get(), [dir = d->dir, name, file = d->file, backup = d->backup, stamp] {
        return load(dir, name, file, backup, stamp);
    });
    const Loaded loaded = co_await loading;

    if (!loaded.error.isEmpty()) {
        releaseFile(d->file);
        qCWarning(lcStore).noquote() << "store" << name << "could not be opened:" << loaded.error;
        if (error)
            *error = loaded.error;
        co_return nullptr;
    }
    qCInfo(lcStore).noquote() << "store" << name << "opened" << (loaded.readOnly ? "read-only" : "");
    d->data = loaded.data;
    d->readOnly = loaded.readOnly;
    if (!loaded.readOnly) {
        // The recovered content was written while opening: that counts as the first flush.
        d->flushCount = 1;
        d->attempts = d->ended = 1;
        d->lastStartMs = Clock::get().nowMs();
        if (!loaded.saveError.isEmpty()) {
            // Not written back (a full disk): readable all the same, and pending.
            d->writeSeq = 1;
            d->failing = true;
            d->lastError = loaded.saveError;
        }
    }
    auto *store = new JsonStore(std::move(d));
    store->d->schedule();
    co_return store;
}

QString JsonStore::name() const { return d->name; }
QString JsonStore::filePath() const { return d->file; }
QString JsonStore::backupPath() const { return d->backup; }

QJsonValue JsonStore::read(const QString &key) const
{
    if (const auto it = d->bound.find(key); it != d->bound.end())
        return it->second()();
    return d->data.value(key);
}
bool JsonStore::contains(const QString &key) const { return d->bound.count(key) || d->data.contains(key); }
QJsonObject JsonStore::all() const
{
    QJsonObject out = d->data;
    for (const auto &[key, source] : d->bound)
        out.insert(key, source()());
    return out;
}

void JsonStore::write(const QString &key, const QJsonValue &value)
{
    d->unbind(key);
    d->data.insert(key, value);
    d->changed();
}

void JsonStore::remove(const QString &key)
{
    if (!contains(key))
        return;
    d->unbind(key);
    d->data.remove(key);
    d->changed();
}

void JsonStore::erase()
{
    const auto keys = d->bound;
    for (const auto &[key, source] : keys)
        d->unbind(key);
    d->data = QJsonObject();
    d->changed();
}

void JsonStore::bind(const QString &key, Source source)
{
    d->data.remove(key);
    d->bound[key] = std::move(source);
    d->changed();
}

bool JsonStore::isBound(const QString &key) const { return d->bound.count(key) > 0; }

void JsonStore::touch(const QString &key)
{
    if (d->bound.count(key))
        d->changed();
}

QCoro::Task<> JsonStore::flushed()
{
    const quint64 target = d->writeSeq;
    if (d->readOnly || d->savedSeq >= target)
        co_return;
    if (!d->inFlight)
        d->start(); // no waiting for the spacing timer
    Private::Waiter waiter;
    waiter.d = d.get();
    // The flush on its way carries this change, or the one after it will.
    waiter.attempt = d->startedSeq >= target ? d->attempts : d->attempts + 1;
    co_await waiter;
}

int JsonStore::flushCount() const { return d->flushCount; }
QString JsonStore::lastError() const { return d->lastError; }
bool JsonStore::isReadOnly() const { return d->readOnly; }
bool JsonStore::saveFailing() const { return d->failing; }
bool JsonStore::hasUnsavedChanges() const { return d->writeSeq != d->savedSeq; }

} // namespace tolven::store
