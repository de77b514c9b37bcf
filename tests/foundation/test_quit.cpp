// Quitting as a user does: the real host program, signed in against the local stack, a reply
// streamed and the window closed at once. The program must end with status 0, with nothing
// reported by the sanitizers, and the reply must be in the user's store on disk.

#include "test_env.h"

#include <tolven/parse/parse_client.h>
#include <tolven/parse/parse_user.h>

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tolven;

class TestQuit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closingTheWindowQuitsCleanlyWithTheReplyStored()
    {
        // Relies on the local stack being up; TestEnv then signs a user up through the client.
        test::TestEnv::requireDevstack();
        test::TestEnv env;
        const QString password = QStringLiteral("secret-pass-1");
        // Signing up leaves this user as the client's current user, whose email is read on the
        // next line.
        const QString userId = env.signUpTestUser(QStringLiteral("quit"), password);
        QVERIFY(!userId.isEmpty());
        const QString email = parse::ParseClient::instance().currentUser()->email();

        // The host gets its own home and XDG folders so the user's store lands under home, where
        // it is searched afterwards.
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        // The driver reads these credentials from its environment to sign in.
        environment.insert(QStringLiteral("TOLVEN_QUIT_EMAIL"), email);
        environment.insert(QStringLiteral("TOLVEN_QUIT_PASSWORD"), password);
        QProcess host;
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(TOLVEN_QUIT_DRIVER),
                                  {QStringLiteral("--config"), qEnvironmentVariable("TOLVEN_TEST_CONFIG")});
        QVERIFY(host.waitForStarted());
        // Allows up to 150 seconds for sign-in, the streamed reply and the shutdown together.
        QVERIFY(host.waitForFinished(150000));
        const QString out = QString::fromUtf8(host.readAllStandardOutput());
        const QString err = QString::fromUtf8(host.readAllStandardError());
        const auto report = qPrintable(err.right(6000));
        QVERIFY2(host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0, report);
        // Any of these markers in standard error fails the test even when the exit status is 0.
        for (const char *fault : {"AddressSanitizer", "runtime error:", "pure virtual method", "corrupted",
                                  "Segmentation fault", "double free"})
            QVERIFY2(!err.contains(QLatin1String(fault)), report);

        // The driver prints "reply: " followed by a JSON array; 7 skips that prefix, the rest of
        // that line is parsed, and its first element is the reply text.
        const int at = out.indexOf(QStringLiteral("reply: "));
        QVERIFY2(at >= 0, qPrintable(out));
        const QString reply =
            QJsonDocument::fromJson(out.mid(at + 7).section(QLatin1Char('\n'), 0, 0).toUtf8())
                .array()
                .first()
                .toString();
        QVERIFY(!reply.isEmpty());

        // The user's store, wherever the documents folder is: the reply is in its history.
        QString storeFile;
        // Searches every subfolder, hidden ones too, for the file named after the user id; with
        // several matches the last one found is used.
        for (QDirIterator it(home.path(), {userId + QStringLiteral(".gs")}, QDir::Files | QDir::Hidden,
                                           QDirIterator::Subdirectories);
                             it.hasNext();)
            storeFile = it.next();
        QVERIFY2(!storeFile.isEmpty(), "no store file");
        QFile file(storeFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
        bool found = false;
        // Each history record maps list names to arrays of messages; any message whose content
        // equals the reply counts as found.
        for (const auto &record : stored.value(QStringLiteral("messageHistoryRecorder")).toArray()) {
            const QJsonObject r = record.toObject();
            for (const QString &list : r.keys()) {
                for (const auto &m : r.value(list).toArray())
                    found = found || m.toObject().value(QStringLiteral("content")).toString() == reply;
            }
        }
        QVERIFY2(found, qPrintable(QStringLiteral("the reply is not in %1").arg(storeFile)));
    }
};

QTEST_GUILESS_MAIN(TestQuit)
#include "test_quit.moc"
