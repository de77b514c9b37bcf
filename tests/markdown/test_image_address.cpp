// Which image addresses the message view may load, and how.

#include <tolven/markdown/image_address.h>

#include <QTest>

using namespace tolven::markdown;

// Checks classifyImageAddress against a table: each address gives a kind name and, only for the
// kinds that load ("network", "data", "resource"), the URL to load; "refused" and "none" rows
// expect an empty URL.
class TestImageAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classify_data()
    {
        QTest::addColumn<QString>("address");
        // kindName() as text; "none" covers empty input and data addresses that are not a usable
        // picture, "refused" every other address that is not loaded.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("url");
        QTest::newRow("https") << "https://h.example/p.png?sig=1"
                               << "network"
                               << "https://h.example/p.png?sig=1";
        // The scheme comes back lower-cased in the URL, while host and path stay as written.
        QTest::newRow("http, upper-case scheme") << "HTTP://h.example/p.png"
                                                 << "network"
                                                 << "http://h.example/p.png";
        // A web address needs a host: with an empty authority only a path is left, and it is
        // refused.
        QTest::newRow("http without a host") << "http:///etc/passwd"
                                             << "refused"
                                             << "";
        QTest::newRow("data image") << "data:image/png;base64,iVBORw0KGgo="
                                    << "data"
                                    << "data:image/png;base64,iVBORw0KGgo=";
        // The data address is kept word for word, capitals included, so its type is matched
        // without regard to case.
        QTest::newRow("data image, type in capitals") << "data:IMAGE/JPEG;base64,/9j/"
                                                      << "data"
                                                      << "data:IMAGE/JPEG;base64,/9j/";
        QTest::newRow("data text/plain") << "data:text/plain;base64,aGk="
                                         << "none"
                                         << "";
        QTest::newRow("data without a type") << "data:,hello"
                                             << "none"
                                             << "";
        // An SVG data picture gives "none", not "data", though its type begins with image/.
        QTest::newRow("data svg may name files") << "data:image/svg+xml,<svg/>"
                                                 << "none"
                                                 << "";
        // Without the comma that ends the header there is nothing to load.
        QTest::newRow("data without a comma") << "data:image/png"
                                              << "none"
                                              << "";
        // The triple-slash and bare "resource:" forms map to the same qrc:/widgets/ folder.
        QTest::newRow("own picture") << "resource:///assets/images/logo.png"
                                     << "resource"
                                     << "qrc:/widgets/assets/images/logo.png";
        QTest::newRow("own picture, relative") << "resource:assets/images/bg_login.svg"
                                               << "resource"
                                               << "qrc:/widgets/assets/images/bg_login.svg";
        // A path leaving the pictures folder, a host part, or a file that is not a picture each
        // make a resource address refused.
        QTest::newRow("resource outside the pictures") << "resource:///../../etc/passwd"
                                                       << "refused"
                                                       << "";
        QTest::newRow("resource with a host") << "resource://assets/images/logo.png"
                                              << "refused"
                                              << "";
        QTest::newRow("resource not a picture") << "resource:///assets/images/x.qml"
                                                << "refused"
                                                << "";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "refused"
                              << "";
        QTest::newRow("bare path") << "/etc/passwd"
                                   << "refused"
                                   << "";
        QTest::newRow("relative path") << "pictures/cat.png"
                                       << "refused"
                                       << "";
        QTest::newRow("home path") << "~/.ssh/id_rsa"
                                   << "refused"
                                   << "";
        QTest::newRow("ftp") << "ftp://h.example/p.png"
                             << "refused"
                             << "";
        // A qrc address written in a message is refused, though own pictures resolve to qrc.
        QTest::newRow("qrc") << "qrc:/Tolven/assets/images/logo.png"
                             << "refused"
                             << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "refused"
                                    << "";
        // The text "null" is refused rather than taken as empty.
        QTest::newRow("the word null") << "null"
                                       << "refused"
                                       << "";
        // Empty and blank-only addresses give "none", unlike the refused ones.
        QTest::newRow("empty") << ""
                               << "none"
                               << "";
        QTest::newRow("blanks") << "  "
                                << "none"
                                << "";
    }

    void classify()
    {
        QFETCH(QString, address);
        QFETCH(QString, kind);
        QFETCH(QString, url);
        const ImageAddress a = classifyImageAddress(address);
        QCOMPARE(a.kindName(), kind);
        // QUrl::toString() of an empty URL is an empty string, which every non-loading row
        // expects.
        QCOMPARE(a.url.toString(), url);
    }

    // mimeType holds the data address's type even when the kind is "none", as the text/plain case
    // shows.
    void dataTypeIsKept()
    {
        QCOMPARE(classifyImageAddress("data:text/plain;base64,aGk=").mimeType, QStringLiteral("text/plain"));
        QCOMPARE(classifyImageAddress("data:image/gif;base64,R0lG").mimeType, QStringLiteral("image/gif"));
    }

    void userAgentIsTheFixedOne()
    {
        // The user agent sent with image requests is a fixed literal, compared byte for byte.
        QCOMPARE(
            QLatin1String(kImageUserAgent),
            QLatin1String(
                "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
                "Version/16.4 Safari/605.1.15"));
    }
};

// No GUI application is made: only classification and a constant are checked.
QTEST_GUILESS_MAIN(TestImageAddress)
#include "test_image_address.moc"
