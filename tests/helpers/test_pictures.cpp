/*
 * Tests saving, sharing and picking pictures and the on-disk picture cache against a small local
 * HTTP server that serves one PNG and counts requests. init gives every test fresh temporary
 * folders, points TMPDIR at one of them, installs FakeDialogs as the file dialogs and clears the
 * toast history; cleanup uninstalls the fake and restores TMPDIR. Outcomes are read from the
 * sequence of toast kinds, from what the fake dialog was asked, and from which files exist in the
 * target folder, the cache folder and the clipboard. The last tests load the bundled code font and
 * drive the real QML file dialog inside a window.
 */
#include "file_size_limit.h"
#include "main.h"
#include "test_dialogs.h"
#include "test_env.h"

#include <file_dialogs.h>
#include <image_cache.h>
#include <pictures.h>
#include <toast.h>
#include <translate.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tolven;

namespace {

// A picture of our own making.
QByteArray pngBytes()
{
    // A 4 by 3 image filled with one colour, encoded as PNG into memory; the server serves these
    // bytes and tests compare saved files with them.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Serves one picture at /picture.png and /noSuffix, 404 for anything else; counts requests.
class PictureServer : public QTcpServer
{
public:
    PictureServer()
    {
        // Each accepted socket answers on readyRead and deletes itself once disconnected.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // Loopback only, on a port the system picks; url() reads it back.
        listen(QHostAddress::LocalHost);
    }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }
    // Counts complete request heads, so a test can prove that a refused address sent nothing.
    int requests = 0;
    QByteArray picture = pngBytes();

private:
    void answer(QTcpSocket *s)
    {
        // Bytes may arrive in pieces, so each socket's data is gathered until the blank line
        // ending the head.
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n"))
            return;
        ++requests;
        // The request line is like "GET /picture.png HTTP/1.1", whose second space-separated word
        // is the path; a query string would make the path unknown.
        const QByteArray path = buf.split(' ').value(1);
        const bool known = path == "/picture.png" || path == "/noSuffix";
        const QByteArray body = known ? picture : QByteArray("missing");
        // Content-Length and Connection: close tell the client where the body ends; the socket is
        // then closed and its buffer dropped.
        s->write((known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                 QByteArray("Content-Length: ") + QByteArray::number(body.size()) +
                 "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
        m_buffers.remove(s);
    }
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Kinds of all toasts in the order shown, such as loading then success.
QStringList kinds()
{
    QStringList out;
    for (const auto &e : Toast::instance().history())
        out << e.kind;
    return out;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Where the picture cache belongs: the user's own cache folder.
QString cacheFolder()
{
    return ImageCache::folderIn(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Saved once so cleanup can restore the TMPDIR the run started with.
    void initTestCase() { m_oldTmp = qgetenv("TMPDIR"); }
    void init()
    {
        // New folders per test: m_tmp is the shared temporary folder the cache must avoid,
        // m_target receives saved files.
        m_tmp = std::make_unique<QTemporaryDir>();
        m_target = std::make_unique<QTemporaryDir>();
        qputenv("TMPDIR",
                m_tmp->path().toLocal8Bit()); // the shared temporary folder, which the cache leaves alone
        m_env = std::make_unique<test::TestEnv>(true);
        m_dialogs = std::make_unique<test::FakeDialogs>();
        // From here every save and open dialog is answered by m_dialogs, which also records
        // titles, the proposed name and suffixes.
        FileDialogs::install(m_dialogs.get());
        i18n::setCurrentLocale(QLocale(QStringLiteral("en_US")));
        // Clears leftovers so kinds() sees only this test's toasts.
        Toast::instance().dismiss();
        Toast::instance().clearHistory();
    }
    void cleanup()
    {
        // Uninstalled before the next init replaces and frees the fake.
        FileDialogs::install(nullptr);
        m_env.reset();
        // A null old value means TMPDIR was unset at start.
        if (m_oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_oldTmp);
    }

    void saveImage_data()
    {
        QTest::addColumn<QString>("path");   // on the picture server; "refused": a closed port
        QTest::addColumn<QString>("answer"); // the save dialog's answer: "target", "cancel", "no folder"
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<bool>("dialogShown");
        // A fetch that fails after the spinner dismisses it and then shows an error; a refused
        // write shows an error right after the spinner.
        const QStringList saved{"loading", "success"};
        const QStringList dismissed{"loading", "dismiss"};
        const QStringList fetchFailed{"loading", "dismiss", "error"};
        QTest::newRow("saved") << "/picture.png"
                               << "target" << saved << true;
        QTest::newRow("address without suffix") << "/noSuffix"
                                                << "target" << saved << true;
        QTest::newRow("cancelled") << "/picture.png"
                                   << "cancel" << dismissed << true;
        QTest::newRow("write fails") << "/picture.png"
                                     << "no folder" << QStringList{"loading", "error"} << true;
        QTest::newRow("not found") << "/gone.png"
                                   << "target" << fetchFailed << false;
        QTest::newRow("refused") << "refused"
                                 << "target" << fetchFailed << false;
        // An empty address errors at once, with no spinner and no dialog.
        QTest::newRow("no address") << ""
                                    << "target" << QStringList{"error"} << false;
        QTest::newRow("target is a folder") << "/picture.png"
                                            << "folder" << QStringList{"loading", "error"} << true;
        // A file size limit fails the write as a full disk does, not "Saved" over an empty file.
        QTest::newRow("does not fit") << "/picture.png"
                                      << "too large" << QStringList{"loading", "error"} << true;
    }

    void saveImage()
    {
        QFETCH(QString, path);
        QFETCH(QString, answer);
        QFETCH(QStringList, toasts);
        QFETCH(bool, dialogShown);
        PictureServer server;
        const QUrl url = path == "refused" ? QUrl("http://127.0.0.1:9/picture.png")
                         : path.isEmpty()  ? QUrl()
                                           : server.url(path);
        const QString target = QDir(m_target->path()).filePath("saved.png");
        // target saves normally, no folder points into a missing subfolder and folder answers with
        // the target folder itself; the last two make the write fail.
        if (answer == "target")
            m_dialogs->answer = target;
        else if (answer == "no folder")
            m_dialogs->answer = QDir(m_target->path()).filePath("missing/saved.png");
        else if (answer == "folder")
            m_dialogs->answer = m_target->path();
        // Constructed for every row but lowered only for too large; lift() after the save undoes
        // it.
        test::FileSizeLimit limit;
        if (answer == "too large") {
            m_dialogs->answer = target;
            // Fetched first while writes still fit, so the picture is already cached and only the
            // save hits the limit.
            QVERIFY(QCoro::waitFor(ImageCache::instance().fetch(url)).ok()); // cached while it fits
            QVERIFY(limit.lower(0));
        }

        // Runs the whole save: fetch, dialog, write and toasts.
        QCoro::waitFor(tolven::saveImage(url));
        limit.lift();

        QCOMPARE(kinds(), toasts);
        QVERIFY(!Toast::instance().loading());
        // The fake records a title only when a dialog was shown, which happens only after a
        // successful fetch.
        QCOMPARE(!m_dialogs->titles.isEmpty(), dialogShown);
        if (dialogShown) {
            QCOMPARE(m_dialogs->titles, QStringList{"Save Your File to desired location"});
            // The cached file's name is proposed: a hash of the address with the picture's type.
            QVERIFY2(QRegularExpression("^[0-9a-f]{40}\\.png$").match(m_dialogs->proposed).hasMatch(),
                     qPrintable(m_dialogs->proposed));
        }
        // Every entry left in the target folder, files and folders alike.
        const QStringList left =
            QDir(m_target->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        if (toasts.last() == "success") {
            QCOMPARE(Toast::instance().texts("success"), QStringList{"Saved"});
            // The saved file holds exactly the served bytes.
            QCOMPARE(readFile(target), server.picture);
            QCOMPARE(left, QStringList{"saved.png"});
        } else {
            QVERIFY2(left.isEmpty(), qPrintable(left.join(", "))); // nothing, not even a temporary file
        }
        if (toasts.last() == "error")
            QVERIFY(!Toast::instance().texts("error").first().isEmpty());
        if (answer == "too large")
            QCOMPARE(Toast::instance().texts("error"), QStringList{"File too large"});
    }

    // Only web addresses are fetched: anything else is neither read (no request, nothing in
    // the cache) nor saved nor shared, and says so.
    void refusedAddresses_data()
    {
        QTest::addColumn<QString>("address"); // %port: the picture server, %file: a local picture
        QTest::newRow("file") << "%file";
        // A resource that exists, as checked below, so its refusal comes from the scheme alone.
        QTest::newRow("qrc") << "qrc:/widgets/assets/images/logo.png";
        QTest::newRow("data") << ("data:image/png;base64," + QString::fromLatin1(pngBytes().toBase64()));
        QTest::newRow("relative") << "picture.png";
        QTest::newRow("rooted path") << "/picture.png";
        // %port points ftp at the picture server, so any request would show in its count.
        QTest::newRow("ftp") << "ftp://127.0.0.1:%port/picture.png";
        QTest::newRow("http without host") << "http:/picture.png";
    }

    void refusedAddresses()
    {
        QFETCH(QString, address);
        PictureServer server;
        const QString local = QDir(m_target->path()).filePath("local.png");
        {
            QFile f(local);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(server.picture);
        }
        QVERIFY(QFile::exists(":/widgets/assets/images/logo.png")); // a real resource
        address.replace("%port", QString::number(server.serverPort()));
        // Replaces the placeholders; %file becomes a file URL of a real local picture.
        address.replace("%file", QUrl::fromLocalFile(local).toString());
        const QUrl url(address);
        const QString target = QDir(m_target->path()).filePath("saved.png");
        m_dialogs->answer = target;
        // Seeded so the checks below can tell whether share wrote to the clipboard.
        QGuiApplication::clipboard()->setText("before");

        QCoro::waitFor(tolven::saveImage(url));
        QCoro::waitFor(tolven::share(url));

        // One error from the save and one from the share, with no loading toast before either.
        QCOMPARE(kinds(), (QStringList{"error", "error"})); // no spinner left behind
        QVERIFY(m_dialogs->titles.isEmpty());
        QVERIFY(!QFile::exists(target));
        QCOMPARE(server.requests, 0);
        const QString cache = cacheFolder();
        // Looks for every common picture suffix, since a refused fetch must leave no file of any
        // type.
        const QStringList cached =
            QDir(cache).entryList({"*.png", "*.jpg", "*.gif", "*.bmp", "*.webp"}, QDir::Files);
        QVERIFY2(cached.isEmpty(), qPrintable(cached.join(", ")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(QGuiApplication::clipboard()->mimeData()->urls().isEmpty());
    }

    void savedTextIsLookedUp()
    {
        PictureServer server;
        // Under zh_CN the success toast uses the translated text.
        i18n::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
        m_dialogs->answer = QDir(m_target->path()).filePath("a.png");
        QCoro::waitFor(tolven::saveImage(server.url("/picture.png")));
        QCOMPARE(Toast::instance().texts("success"), QStringList{QStringLiteral("已保存")});
        // The dialog's title is shown as written.
        QCOMPARE(m_dialogs->titles, QStringList{"Save Your File to desired location"});
    }

    void cacheServesRepeatsFromDisk()
    {
        PictureServer server;
        const QUrl url = server.url("/picture.png");
        // The first fetch goes to the network: one request, and a file under the cache folder
        // holding the served bytes.
        auto first = QCoro::waitFor(ImageCache::instance().fetch(url));
        QVERIFY(first.ok());
        QVERIFY(!first.fromCache);
        QCOMPARE(server.requests, 1);
        QVERIFY(first.path.startsWith(cacheFolder() + u'/'));
        QCOMPARE(readFile(first.path), server.picture);

        // The second fetch is answered from disk with the same path and no new request.
        auto second = QCoro::waitFor(ImageCache::instance().fetch(url));
        QVERIFY(second.fromCache);
        QCOMPARE(second.path, first.path);
        QCOMPARE(server.requests, 1);

        // A suffix-less address is found again through the index, under its sniffed name.
        const QUrl bare = server.url("/noSuffix");
        // The address has no suffix, so the cached name takes .png from the content; its repeat is
        // a cache hit, so the count rises only to 2.
        auto named = QCoro::waitFor(ImageCache::instance().fetch(bare));
        QVERIFY(named.path.endsWith(".png"));
        QVERIFY(QCoro::waitFor(ImageCache::instance().fetch(bare)).fromCache);
        QCOMPARE(server.requests, 2);

        // A cached file that went away is fetched again.
        QVERIFY(QFile::remove(first.path));
        auto again = QCoro::waitFor(ImageCache::instance().fetch(url));
        QVERIFY(!again.fromCache);
        QCOMPARE(server.requests, 3);
        QCOMPARE(readFile(again.path), server.picture);
    }

    // Nothing but http and https reaches the cache: a local file, a resource or another
    // scheme is refused before anything is read or a folder made.
    void cacheFetchesOnlyWebAddresses_data()
    {
        QTest::addColumn<QUrl>("url");
        // A real local picture, so a refusal cannot come from a missing file.
        const QString local = QDir(m_target->path()).filePath("local.png");
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pngBytes());
        file.close();
        QTest::newRow("file") << QUrl::fromLocalFile(local);
        QTest::newRow("qrc") << QUrl("qrc:/widgets/assets/images/logo.png");
        QTest::newRow("ftp") << QUrl("ftp://127.0.0.1/p.png");
        QTest::newRow("data") << QUrl("data:image/png;base64," + pngBytes().toBase64());
        QTest::newRow("resource") << QUrl("resource:///assets/images/logo.png");
        // A bare path with no scheme.
        QTest::newRow("bare path") << QUrl(local);
    }

    void cacheFetchesOnlyWebAddresses()
    {
        QFETCH(QUrl, url);
        const ImageCache::Entry entry = QCoro::waitFor(ImageCache::instance().fetch(url));
        QVERIFY(!entry.ok());
        QVERIFY(!entry.error.isEmpty());
        // A refused fetch must not even create the cache folder.
        QVERIFY(!QFileInfo::exists(cacheFolder()));
    }

    // The cache is the user's own: in the user's cache folder, not in the shared temporary
    // one, private (0700), and never written through a link another user could plant.
    void cacheIsPrivate_data()
    {
        QTest::addColumn<QString>("before"); // what is at the cache folder's place beforehand
        QTest::addColumn<bool>("usable");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("own folder open to all") << "open folder" << true;
        QTest::newRow("link to a folder") << "link" << false;
        QTest::newRow("folder of another user") << "foreign folder" << false;
    }
    void cacheIsPrivate()
    {
        QFETCH(QString, before);
        QFETCH(bool, usable);
        const QString folder = cacheFolder();
        const QString elsewhere = QDir(m_target->path()).filePath("elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        // Makes the cache folder's parent so each row can place a folder or link at the cache
        // folder's own path.
        QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
        if (before == "open folder" || before == "foreign folder") {
            QVERIFY(QDir().mkdir(folder));
            // World-writable at first; the open folder row still works, and the mode check below
            // shows the folder ends at 0700.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        }
        // Giving the folder to another owner needs root; otherwise the row is skipped.
        if (before == "foreign folder" &&
            (::geteuid() != 0 || ::chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0))
            QSKIP("needs root to give a folder to another user");
        // The cache folder's path becomes a link to elsewhere, which must be refused.
        if (before == "link")
            QVERIFY(QFile::link(elsewhere, folder));

        PictureServer server;
        const ImageCache::Entry entry =
            QCoro::waitFor(ImageCache::instance().fetch(server.url("/picture.png")));
        QCOMPARE(entry.ok(), usable);
        // In every row nothing was written through a link into elsewhere.
        QVERIFY(QDir(elsewhere).isEmpty());
        QVERIFY(!QDir(m_tmp->path()).exists("Tolven/imageCache")); // the shared temporary folder
        if (!usable) {
            QVERIFY(!entry.error.isEmpty());
            return;
        }
        QVERIFY(entry.path.startsWith(folder + u'/'));
        struct stat st = {};
        // lstat reads the folder itself, not any link target; only the permission bits are
        // compared.
        QVERIFY(::lstat(QFile::encodeName(folder).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 0777, 0700u);

        // A link planted under the name a picture will get is refused, not followed.
        const QString victim = QDir(elsewhere).filePath("victim");
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write("keep");
        v.close();
        const QUrl other = server.url("/noSuffix");
        // The link sits at the exact name the /noSuffix picture will be stored under, derived from
        // its address and content.
        QVERIFY(QFile::link(victim, QDir(folder).filePath(ImageCache::fileNameFor(other, server.picture))));
        const ImageCache::Entry planted = QCoro::waitFor(ImageCache::instance().fetch(other));
        // The fetch fails instead of writing through the link, and the victim keeps its contents.
        QVERIFY(!planted.ok());
        QCOMPARE(readFile(victim), QByteArray("keep"));
    }

    void shareHandsTheCachedFileOver()
    {
        PictureServer server;
        i18n::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
        // Cleared so any clipboard content afterwards comes from share.
        QGuiApplication::clipboard()->clear();
        QCoro::waitFor(tolven::share(server.url("/picture.png")));
        // The Linux share plug-in puts the file and the text on the clipboard.
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        // The zh_CN share text, with one file URL whose file holds the served bytes.
        QCOMPARE(mime->text(), QStringLiteral("分享图片"));
        QCOMPARE(mime->urls().size(), 1);
        QCOMPARE(readFile(mime->urls().first().toLocalFile()), server.picture);
        QVERIFY(Toast::instance().history().isEmpty()); // no spinner, no toast

        // A failed fetch during share ends in a single error toast, with no spinner.
        QCoro::waitFor(tolven::share(server.url("/gone.png")));
        QCOMPARE(kinds(), QStringList{"error"});
    }

    void pickImage()
    {
        const QString picked = QDir(m_target->path()).filePath("mine.jpg");
        {
            QFile f(picked);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Not a real JPEG: pickImage returns the file's bytes as read, without decoding them.
            f.write("jpeg bytes");
        }
        m_dialogs->answer = picked;
        const auto bytes = QCoro::waitFor(tolven::pickImage());
        QVERIFY(bytes);
        QCOMPARE(*bytes, QByteArray("jpeg bytes"));
        QCOMPARE(m_dialogs->titles, QStringList{"Select Images"});
        // The dialog receives the picture suffixes in sorted order.
        QCOMPARE(m_dialogs->suffixes, (QStringList{"bmp", "gif", "jpeg", "jpg", "png"}));

        // An empty answer is a cancelled dialog and yields no bytes; so does a chosen file that
        // does not exist.
        m_dialogs->answer.clear();
        QVERIFY(!QCoro::waitFor(tolven::pickImage()));
        m_dialogs->answer = QDir(m_target->path()).filePath("vanished.png");
        QVERIFY(!QCoro::waitFor(tolven::pickImage()));
    }

    // Code is shown in Roboto Mono wherever the program is installed: the font travels in the
    // library's resources, under the family name the theme asks for.
    void codeFontTravelsInTheResources()
    {
        for (const char *file : {":/fonts/RobotoMono-Regular.woff2", ":/fonts/RobotoMono-Bold.woff2"}) {
            // Each file must load from the resources and report the family name the theme asks
            // for.
            const int id = QFontDatabase::addApplicationFont(QLatin1String(file));
            QVERIFY2(id >= 0, file);
            QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("Roboto Mono")});
        }
    }

    // The real dialog: shown over the application's window, its answer turned into a path.
    void quickDialogAnswers()
    {
        // Registers the module's QML types; the engine imports from qrc.
        tolven::registerQmlModules();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // A visible window built from inline QML with no source URL; the dialogs are created as
        // its children.
        component.setData("import QtQuick\nWindow { width: 640; height: 480; visible: true }", QUrl());
        std::unique_ptr<QObject> window(component.create());
        QVERIFY2(window, qPrintable(component.errorString()));
        auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
        QVERIFY(QTest::qWaitForWindowExposed(quickWindow));

        QuickFileDialogs dialogs;
        // The dialog is the window's child that has a fileMode property; null once none is left.
        auto findDialog = [&] {
            for (QObject *child : quickWindow->children())
                if (child->property("fileMode").isValid())
                    return child;
            return static_cast<QObject *>(nullptr);
        };

        // Answers the next dialog: accept or reject; returns its properties as shown.
        auto answer = [&](bool accept) {
            QObject *dialog = findDialog();
            if (!dialog)
                return QVariantMap();
            QVariantMap shown;
            for (const char *p : {"title", "fileMode", "nameFilters", "selectedFile"})
                shown.insert(p, dialog->property(p));
            QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject");
            return shown;
        };

        // saveFile returns a pending task, and the dialog is already there for answer() to find.
        auto cancelled = dialogs.saveFile("Save Your File to desired location", "abc.png");
        const QVariantMap shown = answer(false);
        QCOMPARE(shown.value("title").toString(), QStringLiteral("Save Your File to desired location"));
        QVERIFY(shown.value("selectedFile").toUrl().toLocalFile().endsWith("/abc.png"));
        // A rejected dialog yields an empty path.
        QCOMPARE(QCoro::waitFor(cancelled), QString());
        // Runs pending deferred deletions so the answered dialog is gone before findDialog looks
        // again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!findDialog()); // the answered dialog is gone

        // Accepted as proposed: the proposed name in the home folder, as a local path.
        auto saved = dialogs.saveFile("Save Your File to desired location", "abc.png");
        answer(true);
        // Accepting as proposed gives the proposed name in the home folder, as a local path.
        QCOMPARE(QCoro::waitFor(saved), QDir(QDir::homePath()).filePath("abc.png"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        auto picked = dialogs.openFile("Select Images", {"gif", "png"});
        const QVariantMap open = answer(false);
        QCOMPARE(open.value("title").toString(), QStringLiteral("Select Images"));
        // 0 is the open-one-file mode of the Qt Quick file dialog.
        QCOMPARE(open.value("fileMode").toInt(), 0);
        // The suffixes become a single Images filter.
        QCOMPARE(open.value("nameFilters").toStringList(), QStringList{"Images (*.gif *.png)"});
        QCOMPARE(QCoro::waitFor(picked), QString());
    }

private:
    // TMPDIR as found at start; null when it was unset.
    QByteArray m_oldTmp;
    // Recreated in each init; the previous folder is removed when its QTemporaryDir is replaced.
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<QTemporaryDir> m_target;
    std::unique_ptr<test::TestEnv> m_env;
    std::unique_ptr<test::FakeDialogs> m_dialogs;
};

// QTEST_MAIN gives a GUI application, which the clipboard, window and font tests need.
QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
