#include "../support/file_size_limit.h"

#include <tolven/core/clock.h>
#include <tolven/core/log.h>
#include <tolven/store/json_store.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

#include <sys/mount.h>
#include <unistd.h>

using tolven::VirtualClock;
using tolven::store::JsonStore;

namespace {

QStringList g_logLines;
void collectLog(const QString &line) { g_logLines << line; }

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The kept damaged files of the folder, by the name of the file they come from.
QMap<QString, QByteArray> damagedCopies(const QString &path)
{
    const QDir dir(path);
    QMap<QString, QByteArray> out;
    for (const QString &n : dir.entryList({"*.damaged-*"}, QDir::Files))
        out.insert(n.section(".damaged-", 0, 0), readFile(dir.filePath(n)));
    return out;
}

QByteArray compact(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

std::unique_ptr<JsonStore> openStore(const QString &dir, const QString &name, QString *error = nullptr)
{
    return std::unique_ptr<JsonStore>(QCoro::waitFor(JsonStore::open(dir, name, error)));
}

// Waits (in the event loop, no sleeping) until the store's disk thread has finished n more
// flushes.
bool waitFlushes(JsonStore *store, int n)
{
    QSignalSpy spy(store, &JsonStore::flushFinished);
    while (spy.count() < n)
        if (!spy.wait(5000))
            return false;
    return true;
}

// A chat history of `messages` records, the shape the history recorder stores.
QJsonObject history(int messages)
{
    QJsonArray list;
    for (int i = 0; i < messages; ++i) {
        QJsonObject m;
        m.insert(QStringLiteral("id"), QString::number(i));
        m.insert(QStringLiteral("role"), i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"));
        m.insert(QStringLiteral("content"), QStringLiteral("message %1 with some text in it").arg(i));
        list.append(m);
    }
    QJsonObject h;
    h.insert(QStringLiteral("chat"), list);
    return h;
}

// A folder whose disk can be made full: a small tmpfs of its own where this process may
// mount one (root), else the process's file size limit (FileSizeLimit).
class SmallDisk
{
public:
    enum Mode { Tmpfs, FileSizeLimit };
    SmallDisk(Mode mode, const QString &path) : m_mode(mode), m_path(path)
    {
        QDir().mkpath(path);
        if (mode == Tmpfs)
            m_ready = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, "size=64k") == 0;
        else
            m_ready = m_limit.ready();
    }
    ~SmallDisk()
    {
        free();
        if (m_mode == Tmpfs && m_ready)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    bool ready() const { return m_ready; }

    bool fill()
    {
        if (m_mode == FileSizeLimit) {
            m_full = m_limit.lower(0);
            return m_full;
        }
        QFile filler(QDir(m_path).filePath("filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(1024, 'f');
        while (filler.write(block) == block.size()) {
        }
        m_full = true;
        return true;
    }

    void free()
    {
        if (!m_full)
            return;
        m_full = false;
        if (m_mode == FileSizeLimit) {
            m_limit.lift();
        } else {
            QFile::remove(QDir(m_path).filePath("filler"));
        }
    }

private:
    Mode m_mode;
    QString m_path;
    bool m_ready = false;
    bool m_full = false;
    tolven::test::FileSizeLimit m_limit;
};

// Every file of a folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString &path)
{
    const QDir dir(path);
    QMap<QString, QByteArray> out;
    for (const QString &n : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        out.insert(n, readFile(dir.filePath(n)));
    return out;
}

} // namespace

class TestJsonStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        tolven::Clock::install(nullptr);
        tolven::log::setSink(nullptr);
    }

    void opensAndRecovers_data()
    {
        QTest::addColumn<QByteArray>("file");   // "-" = no file
        QTest::addColumn<QByteArray>("backup"); // "-" = no file
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("keepsDamaged");
        QTest::addColumn<bool>("keepsBackup"); // the damaged backup is kept as well

        QTest::newRow("nothing yet") << QByteArray("-") << QByteArray("-") << QByteArray("{}") << false
                                     << false;
        QTest::newRow("good file") << QByteArray(R"({"a":1})") << QByteArray("-") << QByteArray(R"({"a":1})")
                                   << false << false;
        QTest::newRow("file wins over backup") << QByteArray(R"({"a":1})") << QByteArray(R"({"b":2})")
                                               << QByteArray(R"({"a":1})") << false << false;
        QTest::newRow("damaged file, padded backup")
            << QByteArray("{not json") << QByteArray("  \n{\"b\":2}\n\n") << QByteArray(R"({"b":2})") << true
            << false;
        QTest::newRow("torn file") << QByteArray(R"({"a":[1,2)") << QByteArray(R"({"a":[1]})")
                                   << QByteArray(R"({"a":[1]})") << true << false;
        QTest::newRow("file holds an array")
            << QByteArray("[1,2]") << QByteArray(R"({"c":3})") << QByteArray(R"({"c":3})") << true << false;
        QTest::newRow("empty file") << QByteArray("") << QByteArray(R"({"d":4})") << QByteArray(R"({"d":4})")
                                    << false << false;
        QTest::newRow("no file, backup left")
            << QByteArray("-") << QByteArray(R"({"e":5})") << QByteArray(R"({"e":5})") << false << false;
        QTest::newRow("both damaged")
            << QByteArray("{x") << QByteArray("{y") << QByteArray("{}") << true << true;
        QTest::newRow("damaged file, empty backup")
            << QByteArray("{x") << QByteArray("") << QByteArray("{}") << true << false;
        QTest::newRow("backup holds a string")
            << QByteArray("{x") << QByteArray("\"text\"") << QByteArray("{}") << true << true;
        QTest::newRow("no file, damaged backup")
            << QByteArray("-") << QByteArray("{z") << QByteArray("{}") << false << true;
    }

    void opensAndRecovers()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, backup);
        QFETCH(QByteArray, expected);
        QFETCH(bool, keepsDamaged);
        QFETCH(bool, keepsBackup);
        const QDir dir(m_dir->path());
        if (file != "-")
            writeFile(dir.filePath("u1.gs"), file);
        if (backup != "-")
            writeFile(dir.filePath("u1.bak"), backup);

        g_logLines.clear();
        tolven::log::setSink(collectLog);
        auto store = openStore(m_dir->path(), QStringLiteral("u1"));
        QVERIFY(store);
        QCOMPARE(compact(store->all()), expected);
        // The recovered content is on disk at once, in both files.
        QCOMPARE(readFile(store->filePath()), expected);
        QCOMPARE(readFile(store->backupPath()), expected);
        QMap<QString, QByteArray> expectedKept;
        if (keepsDamaged)
            expectedKept.insert("u1.gs", file);
        if (keepsBackup)
            expectedKept.insert("u1.bak", backup);
        QCOMPARE(damagedCopies(m_dir->path()), expectedKept);
        QVERIFY(g_logLines.filter("u1").filter("opened").size() == 1);
    }

    // Each damage event keeps its own copies; none replaces an earlier one, also when two
    // happen within the same second.
    void damagedCopiesAreNeverOverwritten()
    {
        VirtualClock vc;
        tolven::Clock::install(&vc);
        const QDir dir(m_dir->path());
        QMultiMap<QString, QByteArray> expected;
        for (int event = 1; event <= 3; ++event) {
            const QByteArray badFile = "{damaged file " + QByteArray::number(event);
            const QByteArray badBackup = "{damaged backup " + QByteArray::number(event);
            writeFile(dir.filePath("u1.gs"), badFile);
            writeFile(dir.filePath("u1.bak"), badBackup);
            expected.insert("u1.gs", badFile);
            expected.insert("u1.bak", badBackup);
            auto store = openStore(m_dir->path(), QStringLiteral("u1"));
            QVERIFY(store);
            QCOMPARE(readFile(store->filePath()), QByteArray("{}"));
            if (event == 2)
                vc.advance(1000); // a later second: a new stamp
        }
        QMultiMap<QString, QByteArray> kept;
        const QStringList names = dir.entryList({"u1.*.damaged-*"}, QDir::Files);
        QCOMPARE(names.size(), 6);
        for (const QString &n : names)
            kept.insert(n.section('.', 0, 1), readFile(dir.filePath(n)));
        QCOMPARE(kept.values("u1.gs").size(), 3);
        for (const QString &key : {QStringLiteral("u1.gs"), QStringLiteral("u1.bak")}) {
            QStringList got, want;
            for (const QByteArray &b : kept.values(key))
                got << QString::fromUtf8(b);
            for (const QByteArray &b : expected.values(key))
                want << QString::fromUtf8(b);
            got.sort();
            want.sort();
            QCOMPARE(got, want);
        }
    }

    void namesAreChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("object id") << QStringLiteral("aB3dE5fG7h") << true;
        QTest::newRow("one digit") << QStringLiteral("0") << true;
        QTest::newRow("64 characters") << QString(64, QLatin1Char('x')) << true;
        QTest::newRow("65 characters") << QString(65, QLatin1Char('x')) << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("parent folder") << QStringLiteral("..") << false;
        QTest::newRow("path") << QStringLiteral("../other") << false;
        QTest::newRow("slash") << QStringLiteral("a/b") << false;
        QTest::newRow("blank") << QStringLiteral("a b") << false;
        QTest::newRow("suffix") << QStringLiteral("abc.gs") << false;
        QTest::newRow("umlaut") << QStringLiteral("abcü") << false;
        QTest::newRow("line feed") << QStringLiteral("abc\n") << false;
    }

    void namesAreChecked()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(JsonStore::isValidName(name), valid);
        // The store lives one level down, so a name that escapes its folder would show up.
        const QString dir = QDir(m_dir->path()).filePath("docs");
        QString error;
        auto store = openStore(dir, name, &error);
        QCOMPARE(bool(store), valid);
        QCOMPARE(error.isEmpty(), valid);
        QStringList everything;
        for (QDirIterator it(m_dir->path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            everything << QDir(m_dir->path()).relativeFilePath(it.next());
        if (valid)
            QCOMPARE(everything.size(), 2);
        else
            QVERIFY2(everything.isEmpty(), qPrintable(everything.join(", ")));
    }

    void unusableFolderIsAnError()
    {
        const QString notAFolder = QDir(m_dir->path()).filePath("plain");
        writeFile(notAFolder, "x");
        QString error;
        auto store = openStore(notAFolder, QStringLiteral("u1"), &error);
        QVERIFY(!store);
        QVERIFY(!error.isEmpty());
    }

    void burstBecomesOneFlushAndSpacingHolds()
    {
        VirtualClock vc;
        tolven::Clock::install(&vc);
        auto store = openStore(m_dir->path(), QStringLiteral("u1"));
        QVERIFY(store);
        QCOMPARE(store->flushCount(), 1);

        // Right after opening, the opening's own flush counts for the spacing.
        store->write("k", 1);
        QCOMPARE(vc.pendingDelays(), QList<qint64>{JsonStore::kMinFlushSpacingMs});
        vc.advance(JsonStore::kMinFlushSpacingMs);
        QVERIFY(waitFlushes(store.get(), 1));
        QCOMPARE(store->flushCount(), 2);

        // Long after the last flush a burst is written as one flush, once the burst is over.
        vc.advance(10'000);
        for (int i = 0; i < 500; ++i)
            store->write(QStringLiteral("k%1").arg(i % 7), i);
        QCOMPARE(store->flushCount(), 2);
        QCOMPARE(vc.pendingCount(), 0);
        QVERIFY(waitFlushes(store.get(), 1));
        QCOMPARE(store->flushCount(), 3);
        QCOMPARE(readFile(store->filePath()), compact(store->all()));
        QCOMPARE(readFile(store->backupPath()), compact(store->all()));

        // Within the spacing, writes wait for exactly the rest of it.
        vc.advance(100);
        store->write("late", true);
        store->write("later", true);
        QCOMPARE(vc.pendingDelays(), QList<qint64>{JsonStore::kMinFlushSpacingMs - 100});
        QCoreApplication::processEvents();
        QCOMPARE(store->flushCount(), 3);
        vc.advance(JsonStore::kMinFlushSpacingMs - 100);
        QCOMPARE(store->flushCount(), 4);

        // A write while that flush is on its way waits for it, then for the full spacing.
        store->write("during", true);
        QVERIFY(waitFlushes(store.get(), 1));
        QCOMPARE(vc.pendingDelays(), QList<qint64>{JsonStore::kMinFlushSpacingMs});
        vc.advance(JsonStore::kMinFlushSpacingMs);
        QVERIFY(waitFlushes(store.get(), 1));
        QCOMPARE(store->flushCount(), 5);
        QCOMPARE(readFile(store->filePath()), compact(store->all()));
        QVERIFY(store->all().contains("during"));
    }

    void flushedDoesNotWaitForTheSpacing()
    {
        VirtualClock vc;
        tolven::Clock::install(&vc);
        auto store = openStore(m_dir->path(), QStringLiteral("u1"));
        QVERIFY(store);
        store->write("a", 1);
        QCOMPARE(vc.pendingCount(), 1);
        QCoro::waitFor(store->flushed());
        QCOMPARE(vc.pendingCount(), 0);
        QCOMPARE(readFile(store->filePath()), QByteArray(R"({"a":1})"));

        // Nothing new: completes at once, no flush.
        const int before = store->flushCount();
        QCoro::waitFor(store->flushed());
        QCOMPARE(store->flushCount(), before);

        // Two callers waiting on one pending change share its flush.
        store->write("b", 2);
        auto first = store->flushed();
        auto second = store->flushed();
        QCoro::waitFor(first);
        QCoro::waitFor(second);
        QCOMPARE(store->flushCount(), before + 1);
        QCOMPARE(readFile(store->filePath()), QByteArray(R"({"a":1,"b":2})"));
    }

    // A streamed reply: 600 pieces, one every 5 ms of (virtual) time. At most four flushes a
    // second, and the final files are byte for byte what writing the last piece alone gives
    // (so no piece is lost and no older snapshot lands after a newer one).
    void streamIsCoalescedAndEndsComplete()
    {
        VirtualClock vc;
        tolven::Clock::install(&vc);
        auto store = openStore(m_dir->path(), QStringLiteral("u1"));
        QVERIFY(store);
        const QJsonObject start = history(200);
        store->write("windowConfigList", QJsonArray{"a", "b"});
        store->write("messageHistoryRecorder", start);
        QCoro::waitFor(store->flushed());
        const int before = store->flushCount();

        QString answer;
        QJsonObject h;
        constexpr int pieces = 600;
        constexpr qint64 pieceMs = 5;
        for (int i = 0; i < pieces; ++i) {
            answer += QStringLiteral("piece %1 ").arg(i);
            h = start;
            QJsonArray chat = h.value("chat").toArray();
            QJsonObject last = chat.last().toObject();
            last.insert("content", answer);
            chat.replace(chat.size() - 1, last);
            h.insert("chat", chat);
            store->write("messageHistoryRecorder", h);
            vc.advance(pieceMs);
            QCoreApplication::processEvents();
        }
        QCoro::waitFor(store->flushed());

        QJsonObject expected;
        expected.insert("windowConfigList", QJsonArray{"a", "b"});
        expected.insert("messageHistoryRecorder", h);
        QCOMPARE(readFile(store->filePath()), compact(expected));
        QCOMPARE(readFile(store->backupPath()), compact(expected));
        const int flushes = store->flushCount() - before;
        const qint64 spanMs = pieces * pieceMs;
        QVERIFY2(flushes <= spanMs / JsonStore::kMinFlushSpacingMs + 2, qPrintable(QString::number(flushes)));
        QVERIFY(flushes >= 2); // it did write while streaming, not only at the end
    }

    void removeEraseAndReopen()
    {
        {
            auto store = openStore(m_dir->path(), QStringLiteral("u1"));
            store->write("a", 1);
            store->write("b", QJsonArray{1, 2});
            store->remove("a");
            QCoro::waitFor(store->flushed());
            QCOMPARE(readFile(store->filePath()), QByteArray(R"({"b":[1,2]})"));

            // Removing a missing key changes nothing and writes nothing.
            const int before = store->flushCount();
            store->remove("missing");
            QCoro::waitFor(store->flushed());
            QCOMPARE(store->flushCount(), before);

            store->erase();
            QVERIFY(store->all().isEmpty());
            QVERIFY(!store->contains("b"));
            QCoro::waitFor(store->flushed());
            QCOMPARE(readFile(store->filePath()), QByteArray("{}"));
            QCOMPARE(readFile(store->backupPath()), QByteArray("{}"));

            store->write("keyboardHeight", 320.5);
            QCoro::waitFor(store->flushed());
        }
        auto again = openStore(m_dir->path(), QStringLiteral("u1"));
        QCOMPARE(again->read("keyboardHeight").toDouble(), 320.5);
        QCOMPARE(again->all().size(), 1);
    }

    // Two stores on one file would each write their own copy and lose the other's writes.
    void oneFileHasOneStore()
    {
        auto first = openStore(m_dir->path(), QStringLiteral("u1"));
        QVERIFY(first);
        first->write("kept", 1);
        QString error;
        // The same file, also when named through another spelling of the folder.
        QVERIFY(!openStore(m_dir->path() + QStringLiteral("/./"), QStringLiteral("u1"), &error));
        QVERIFY2(error.contains(QStringLiteral("already open")), qPrintable(error));
        QVERIFY(openStore(m_dir->path(), QStringLiteral("u2"))); // another file is free
        QCoro::waitFor(first->flushed());
        first.reset();
        auto again = openStore(m_dir->path(), QStringLiteral("u1"));
        QVERIFY(again);
        QCOMPARE(again->read("kept").toInt(), 1);
    }

    // A bound key: its owner changes it cheaply, the store converts it only when it flushes,
    // and the file is the one a plain write of the same value gives.
    void boundValueIsWrittenLikeAPlainOne()
    {
        auto store = openStore(m_dir->path(), QStringLiteral("u1"));
        store->write("plain", 1);
        auto list = std::make_shared<QStringList>(QStringList{"a"});
        int snapshots = 0;
        store->bind("live", [list, &snapshots] {
            ++snapshots;
            return JsonStore::Snapshot(
                [copy = *list] { return QJsonValue(QJsonArray::fromStringList(copy)); });
        });
        QCOMPARE(store->read("live"), QJsonValue(QJsonArray{"a"}));
        const int before = snapshots;
        for (const char *item : {"b", "c", "d"}) {
            *list << item;
            store->touch("live");
        }
        QCOMPARE(snapshots, before); // changes cost nothing until a flush
        QCoro::waitFor(store->flushed());
        QCOMPARE(readFile(store->filePath()), QByteArray(R"({"live":["a","b","c","d"],"plain":1})"));

        QSignalSpy unbound(store.get(), &JsonStore::unbound);
        store->write("live", 7);
        QCOMPARE(unbound.count(), 1);
        QVERIFY(!store->isBound("live"));
        *list << "e";
        store->touch("live"); // no longer the store's business
        QCoro::waitFor(store->flushed());
        QCOMPARE(readFile(store->filePath()), QByteArray(R"({"live":7,"plain":1})"));
    }

    void destructorWritesWhatIsPending()
    {
        VirtualClock vc;
        tolven::Clock::install(&vc);
        auto store = openStore(m_dir->path(), QStringLiteral("u1"));
        const QString path = store->filePath();
        store->write("a", 1); // waits for the spacing timer
        QCOMPARE(vc.pendingCount(), 1);
        store.reset();
        QCOMPARE(vc.pendingCount(), 0);
        QCOMPARE(readFile(path), QByteArray(R"({"a":1})"));
        QCOMPARE(readFile(QDir(m_dir->path()).filePath("u1.bak")), QByteArray(R"({"a":1})"));

        // Someone still awaiting flushed() is let go, with everything on disk.
        store = openStore(m_dir->path(), QStringLiteral("u1"));
        store->write("b", 2);
        auto waiting = store->flushed();
        store->write("c", 3);
        QVERIFY(!waiting.isReady());
        store.reset();
        QCoreApplication::processEvents();
        QVERIFY(waiting.isReady());
        QCOMPARE(readFile(path), QByteArray(R"({"a":1,"b":2,"c":3})"));
    }

    // A flush on a full disk leaves both files as they were, keeps the data pending, says
    // so once, and is tried again after a pause until it works.
    void fullDiskKeepsOldBytesAndRetries_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("small file system") << int(SmallDisk::Tmpfs);
        QTest::newRow("file size limit") << int(SmallDisk::FileSizeLimit);
    }

    void fullDiskKeepsOldBytesAndRetries()
    {
        QFETCH(int, mode);
        VirtualClock vc;
        tolven::Clock::install(&vc);
        SmallDisk disk(SmallDisk::Mode(mode), QDir(m_dir->path()).filePath("disk"));
        if (!disk.ready())
            QSKIP("cannot make a small file system here");
        auto store = openStore(QDir(m_dir->path()).filePath("disk"), QStringLiteral("u1"));
        QVERIFY(store);
        store->write("windowConfigList", QJsonArray{"a", "b"});
        QCoro::waitFor(store->flushed());
        const QByteArray before = readFile(store->filePath());
        QCOMPARE(before, QByteArray(R"({"windowConfigList":["a","b"]})"));

        QVERIFY(disk.fill());
        QSignalSpy failing(store.get(), &JsonStore::saveFailingChanged);
        store->write("messageHistoryRecorder", history(20)); // well under the file's write buffer
        vc.advance(JsonStore::kMinFlushSpacingMs);
        QVERIFY(waitFlushes(store.get(), 1));
        QCOMPARE(readFile(store->filePath()), before);
        QCOMPARE(readFile(store->backupPath()), before);
        QVERIFY(store->saveFailing());
        QVERIFY(store->hasUnsavedChanges());
        QVERIFY(!store->lastError().isEmpty());
        if (mode == SmallDisk::FileSizeLimit) // the process ignores SIGXFSZ: the write fails instead
            QVERIFY2(store->lastError().contains(QStringLiteral("File too large")),
                                                 qPrintable(store->lastError()));
        QCOMPARE(failing.count(), 1);
        QCOMPARE(failing.first().first().toBool(), true);

        // More writes wait for the retry pause; a second failure is not announced again.
        store->write("keyboardHeight", 300);
        QCOMPARE(vc.pendingDelays(), QList<qint64>{JsonStore::kRetryAfterFailureMs});
        vc.advance(JsonStore::kRetryAfterFailureMs);
        QVERIFY(waitFlushes(store.get(), 1));
        QCOMPARE(readFile(store->filePath()), before);
        QCOMPARE(failing.count(), 1);

        disk.free();
        vc.advance(JsonStore::kRetryAfterFailureMs);
        QVERIFY(waitFlushes(store.get(), 1));
        QCOMPARE(readFile(store->filePath()), compact(store->all()));
        QCOMPARE(readFile(store->backupPath()), compact(store->all()));
        QVERIFY(store->all().contains("keyboardHeight"));
        QVERIFY(!store->saveFailing());
        QVERIFY(!store->hasUnsavedChanges());
        QCOMPARE(failing.count(), 2);
        QCOMPARE(failing.last().first().toBool(), false);
    }

    // A store that cannot be written still opens for reading (with the backup's content when
    // the file is damaged), and no byte in its folder changes, not even when it is closed.
    void readOnlyStoreOpensForReading_data()
    {
        QTest::addColumn<bool>("mounted"); // a read-only file system, else a folder without write permission
        QTest::newRow("read-only file system") << true;
        QTest::newRow("folder without write permission") << false;
    }

    void readOnlyStoreOpensForReading()
    {
        QFETCH(bool, mounted);
        const QString path = QDir(m_dir->path()).filePath("ro");
        QVERIFY(QDir().mkpath(path));
        const QByteArray mountPoint = QFile::encodeName(path);
        if (mounted && ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("cannot mount a file system here");
        if (!mounted && ::geteuid() == 0)
            QSKIP("permissions do not hold for root");
        writeFile(QDir(path).filePath("u1.gs"), "{damaged");
        writeFile(QDir(path).filePath("u1.bak"), R"({"a":1})");
        const auto before = snapshot(path);
        if (mounted)
            QVERIFY(::mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);
        else
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
        auto restore = qScopeGuard([&] {
            if (mounted)
                ::umount2(mountPoint.constData(), MNT_DETACH);
            else
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });

        QString error;
        auto store = openStore(path, QStringLiteral("u1"), &error);
        QVERIFY2(store, qPrintable(error));
        QVERIFY(store->isReadOnly());
        QCOMPARE(store->read("a").toInt(), 1);
        store->write("b", 2);
        QCoro::waitFor(store->flushed());
        QCOMPARE(store->read("b").toInt(), 2); // kept in memory for this run
        QCOMPARE(store->flushCount(), 0);
        store.reset();
        QCOMPARE(snapshot(path), before);
    }

    void failedFlushIsReportedAndRetriedByTheNextWrite()
    {
        auto store = openStore(m_dir->path(), QStringLiteral("u1"));
        // A folder where the file should be: writing it must fail (also for root).
        QVERIFY(QFile::remove(store->filePath()));
        QVERIFY(QDir().mkdir(store->filePath()));
        QSignalSpy finished(store.get(), &JsonStore::flushFinished);
        store->write("a", 1);
        QCoro::waitFor(store->flushed());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(!store->lastError().isEmpty());
        QCOMPARE(store->read("a").toInt(), 1); // memory keeps it

        QVERIFY(QDir().rmdir(store->filePath()));
        store->write("b", 2);
        QCoro::waitFor(store->flushed());
        QVERIFY(store->lastError().isEmpty());
        QCOMPARE(readFile(store->filePath()), QByteArray(R"({"a":1,"b":2})"));
    }

    // Another process may read the files at any moment (or the program may die): each read
    // sees a whole JSON object, and the counter never goes back.
    void filesAreAlwaysWholeAndInOrder()
    {
        auto store = openStore(m_dir->path(), QStringLiteral("u1"));
        store->write("n", 0);
        store->write("padding", QString(20'000, QLatin1Char('p')));
        QCoro::waitFor(store->flushed());

        std::atomic<bool> stop = false;
        std::atomic<int> reads = 0;
        std::atomic<int> broken = 0;
        std::atomic<int> backwards = 0;
        auto reader = [&](const QString &path) {
            int last = -1;
            while (!stop) {
                const QJsonDocument doc = QJsonDocument::fromJson(readFile(path));
                if (!doc.isObject()) {
                    ++broken;
                    continue;
                }
                const int n = doc.object().value("n").toInt();
                if (n < last)
                    ++backwards;
                last = n;
                ++reads;
            }
        };
        std::thread mainReader(reader, store->filePath());
        std::thread backupReader(reader, store->backupPath());
        for (int n = 1; n <= 150; ++n) {
            store->write("n", n);
            if (n % 3 == 0)
                QCoro::waitFor(store->flushed());
        }
        QCoro::waitFor(store->flushed());
        stop = true;
        mainReader.join();
        backupReader.join();
        QCOMPARE(broken.load(), 0);
        QCOMPARE(backwards.load(), 0);
        QVERIFY(reads > 10);
        QCOMPARE(QJsonDocument::fromJson(readFile(store->filePath())).object().value("n").toInt(), 150);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestJsonStore)
#include "test_json_store.moc"
