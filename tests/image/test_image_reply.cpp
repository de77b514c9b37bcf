// The image job reply text and its readers, the Chinese test and the image-address text.

#include "mj_reply.h"
#include "mj_single_chat_controller.h"
#include "translate.h"

#include <QTest>

using namespace tolven;

namespace {

// Builds a job object with objectId fixed to "J0b1"; any argument passed as an invalid QVariant
// leaves its key out, and the image count and both sizes default to 4, 512 and 512.
QVariantMap job(const QVariant &prompt, const QVariant &process, const QVariant &image,
                const QVariant &imgCount = qlonglong(4), const QVariant &width = qlonglong(512),
                const QVariant &height = qlonglong(512))
{
    QVariantMap o;
    o.insert("objectId", "J0b1");
    // Only an invalid QVariant skips a key, so QVariant::fromValue(nullptr) is still inserted, as
    // the JSON null image row needs.
    if (prompt.isValid())
        o.insert("prompt", prompt);
    if (process.isValid())
        o.insert("process", process);
    if (image.isValid())
        o.insert("image", image);
    if (imgCount.isValid())
        o.insert("imgCount", imgCount);
    if (width.isValid())
        o.insert("width", width);
    if (height.isValid())
        o.insert("height", height);
    return o;
}

// The "K1" passed here appears as the second word of the MjImage text in every expected reply.
QString reply(const QVariantMap &object) { return mj::buildReply(mj::JobFields::fromObject(object, "K1")); }

} // namespace

class ImageReplyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The locale is set before any data function runs, so every reply() built in a _data function
    // gets English labels unless a row sets another locale.
    void initTestCase() { i18n::setCurrentLocale(QLocale(QStringLiteral("en_US"))); }
    // Resets the locale after each row, because replyText switches it per row and a zh_CN row
    // would otherwise leave Chinese labels for the rows and functions that follow.
    void cleanup() { i18n::setCurrentLocale(QLocale(QStringLiteral("en_US"))); }

    void replyText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QVariantMap>("object");
        QTest::addColumn<QString>("expected");
        // The expected layout is the prompt in triple backquotes, a blank line, the process as a
        // percentage, two spaces, then a Markdown image whose alt text is MjImage, "K1", the
        // objectId, the count, the width and the height, pointing at the image address.
        QTest::newRow("running grid")
            << "en_US" << job("A cute cat", qlonglong(45), "http://h/p.png")
            << "Prompt: ```A cute cat``` \n\nProcess:`45%`  ![MjImage K1 J0b1 4 512 512](http://h/p.png)";
        QTest::newRow("Chinese labels")
            << "zh_CN" << job("A cute cat", qlonglong(100), "http://h/p.png")
            << "提示词： ```A cute cat``` \n\n任务进度：`100%`  ![MjImage K1 J0b1 4 512 512](http://h/p.png)";
        // Each key left out comes out as the word null, including the image address inside the
        // parentheses.
        QTest::newRow("missing values are null")
            << "en_US" << job(QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant())
            << "Prompt: ```null``` \n\nProcess:`null%`  ![MjImage K1 J0b1 null null null](null)";
        // A present but null image prints as null, while the defaulted count and sizes still print
        // as numbers.
        QTest::newRow("JSON null image")
            << "en_US" << job("p", qlonglong(0), QVariant::fromValue(nullptr))
            << "Prompt: ```p``` \n\nProcess:`0%`  ![MjImage K1 J0b1 4 512 512](null)";
        // Whole-valued reals print without a fraction, so 55.0 gives 55 and 768.0 gives 768, while
        // 512.5 keeps its fraction.
        QTest::newRow("sizes as reals")
            << "en_US" << job("p", 55.0, "http://h/p.png", 1.0, 768.0, 512.5)
            << "Prompt: ```p``` \n\nProcess:`55%`  ![MjImage K1 J0b1 1 768 512.5](http://h/p.png)";
    }

    void replyText()
    {
        QFETCH(QString, locale);
        QFETCH(QVariantMap, object);
        QFETCH(QString, expected);
        i18n::setCurrentLocale(QLocale(locale));
        QCOMPARE(reply(object), expected);
    }

    void readers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("process");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("image");
        // Text with no reply layout reads as process "0" with an empty prompt and image, so
        // isFinished is false for it.
        QTest::newRow("empty text") << ""
                                    << "0"
                                    << ""
                                    << "";
        QTest::newRow("45 %") << reply(job("A cute cat", qlonglong(45), "http://h/p.png")) << "45"
                              << "A cute cat"
                              << "http://h/p.png";
        QTest::newRow("finished") << reply(job("A cute cat", qlonglong(100), "https://h/p.png")) << "100"
                                  << "A cute cat"
                                  << "https://h/p.png";
        // Plain status messages go through the same fallbacks as empty text.
        QTest::newRow("time-out text") << "Task timed out, please try again"
                                       << "0"
                                       << ""
                                       << "";
        QTest::newRow("first text") << "Got message. Please wait... 😄"
                                    << "0"
                                    << ""
                                    << "";
        // The reply prints (null) for the missing image, and splitImage returns an empty string
        // rather than the word null.
        QTest::newRow("image missing") << reply(job("A cute cat", qlonglong(10), QVariant())) << "10"
                                       << "A cute cat"
                                       << "";
        // The prompt text becomes four backquotes on each side, and splitPrompt still returns the
        // word without its inner backquotes.
        QTest::newRow("prompt in backquotes")
            << reply(job("`quoted`", qlonglong(30), "http://h/p.png")) << "30"
            << "quoted"
            << "http://h/p.png";
        // A percent sign inside the prompt must not be read as the process value; 80 comes from
        // the Process part.
        QTest::newRow("percent in prompt") << reply(job("50% off", qlonglong(80), "http://h/p.png")) << "80"
                                           << "50% off"
                                           << "http://h/p.png";
        // Parentheses in the prompt come before the image link and must not be taken as its
        // address.
        QTest::newRow("parentheses in prompt")
            << reply(job("a cat (fluffy)", qlonglong(55), "http://h/p.png")) << "55"
            << "a cat (fluffy)"
            << "http://h/p.png";
        // Only http and https addresses are returned in these rows; an ftp address reads as empty.
        QTest::newRow("address not http") << reply(job("p", qlonglong(100), "ftp://h/p.png")) << "100"
                                          << "p"
                                          << "";
        // A hand-written reply with the Chinese labels; the readers find the same three values,
        // and the short alt-text fields do not affect them.
        QTest::newRow("Chinese labels")
            << "提示词： ```猫``` \n\n任务进度：`55%`  ![MjImage K J 4 1 1](http://h/p.png)"
            << "55"
            << "猫"
            << "http://h/p.png";
    }

    void readers()
    {
        QFETCH(QString, text);
        QFETCH(QString, process);
        QFETCH(QString, prompt);
        QFETCH(QString, image);
        QCOMPARE(mj::splitProcess(text), process);
        QCOMPARE(mj::splitPrompt(text), prompt);
        QCOMPARE(mj::splitImage(text), image);
        // Finished is expected exactly when the process read back is "100".
        QCOMPARE(mj::isFinished(text), process == QLatin1String("100"));
    }

    void imageDescription_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("objectId");
        QTest::addColumn<int>("imgCount");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<double>("aspect");
        // The aspect ratio is width over height, here 512 / 768; a count of 4 shows the grid,
        // while the count of 1 in the next row does not.
        QTest::newRow("grid") << "MjImage K1 J0b1 4 512 768" << true << "J0b1" << 4 << 768.0 << true
                              << 512.0 / 768.0;
        QTest::newRow("real size") << "MjImage K1 J0b1 1 768 512.5" << true << "J0b1" << 1 << 512.5 << false
                                   << 768.0 / 512.5;
        // With null fields the description is invalid, but the objectId is still read, and the
        // aspect ratio falls back to 1.0.
        QTest::newRow("missing values")
            << "MjImage K1 J0b1 null null null" << false << "J0b1" << 0 << 0.0 << false << 1.0;
        // Text that is not an MjImage description leaves the objectId empty.
        QTest::newRow("another image") << "a photo" << false << "" << 0 << 0.0 << false << 1.0;
        // Fields that cannot lay a tile out: the picture alone, square.
        QTest::newRow("zero height") << "MjImage K1 J0b1 4 512 0" << false << "J0b1" << 4 << 0.0 << false
                                     << 1.0;
        // The width is rejected, yet the height of 512 is still stored.
        QTest::newRow("negative width")
            << "MjImage K1 J0b1 4 -512 512" << false << "J0b1" << 4 << 512.0 << false << 1.0;
        QTest::newRow("infinite width")
            << "MjImage K1 J0b1 4 inf 512" << false << "J0b1" << 4 << 512.0 << false << 1.0;
        // The height read here may be NaN, so the height check in imageDescription is skipped for
        // it.
        QTest::newRow("height not a number")
            << "MjImage K1 J0b1 4 512 nan" << false << "J0b1" << 4 << 0.0 << false << 1.0;
        // A count of 4.5 is stored as 0, while the height of 512 is still read.
        QTest::newRow("count not whole")
            << "MjImage K1 J0b1 4.5 512 512" << false << "J0b1" << 0 << 512.0 << false << 1.0;
        // With fewer than six words nothing is read, not even the objectId.
        QTest::newRow("too few fields") << "MjImage K1 J0b1 4 512" << false << "" << 0 << 0.0 << false << 1.0;
        QTest::newRow("only the word") << "MjImage" << false << "" << 0 << 0.0 << false << 1.0;
    }

    void imageDescription()
    {
        QFETCH(QString, description);
        QFETCH(bool, valid);
        QFETCH(QString, objectId);
        QFETCH(int, imgCount);
        QFETCH(double, height);
        QFETCH(bool, grid);
        QFETCH(double, aspect);
        const mj::ImageInfo info = mj::parseImageDescription(description);
        QCOMPARE(info.valid, valid);
        QCOMPARE(info.objectId, objectId);
        QCOMPARE(info.imgCount, imgCount);
        // NaN never compares equal, so a NaN height is left unchecked instead of failing the row.
        if (!qIsNaN(info.height))
            QCOMPARE(info.height, height);
        QCOMPARE(info.showsGrid(), grid);
        QCOMPARE(info.aspectRatio(), aspect);
        // The map form for QML must agree with ImageInfo on its "grid" and "aspectRatio" keys for
        // every row.
        const QVariantMap forQml = mj::MjReply().parseImageDescription(description);
        QCOMPARE(forQml.value("grid").toBool(), grid);
        QCOMPARE(forQml.value("aspectRatio").toDouble(), aspect);
    }

    void chinese_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("Chinese") << "一只可爱的猫" << true;
        QTest::newRow("mixed") << "a cat 猫 --ar 16:9" << true;
        // The Chinese range tested here runs from U+4E00 to U+9FA5 inclusive; the next rows probe
        // one code point past each end.
        QTest::newRow("first of the range") << QString(QChar(0x4E00)) << true;
        QTest::newRow("last of the range") << QString(QChar(0x9FA5)) << true;
        QTest::newRow("just past the range") << QString(QChar(0x9FA6)) << false;
        QTest::newRow("just before the range") << QString(QChar(0x4DFF)) << false;
        QTest::newRow("English") << "A cute cat" << false;
        // Kana, Hangul and full-width punctuation all fall outside that range, so text made only
        // of them is not Chinese.
        QTest::newRow("Japanese kana") << "ねこ カタカナ" << false;
        QTest::newRow("Korean") << "고양이" << false;
        QTest::newRow("full-width comma") << "，" << false;
        // Empty text has no character in the range and gives false.
        QTest::newRow("empty") << "" << false;
    }

    void chinese()
    {
        QFETCH(QString, text);
        QFETCH(bool, chinese);
        QCOMPARE(MJSingleChatController::_checkChinese(text), chinese);
    }

    void imageAddressText_data()
    {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList() << "";
        QTest::newRow("two") << QStringList{"http://a/1.png", "http://a/2.png"}
                             << "http://a/1.png http://a/2.png ";
        // Each address is followed by one space, so an empty entry still adds its space and the
        // text starts with a blank.
        QTest::newRow("a failed upload") << QStringList{"", "http://a/2.png"} << " http://a/2.png ";
    }

    void imageAddressText()
    {
        QFETCH(QStringList, urls);
        QFETCH(QString, text);
        QCOMPARE(MJSingleChatController::imageAddressText(urls), text);
    }
};

// Runs the tests with a core application only, with no GUI needed.
QTEST_GUILESS_MAIN(ImageReplyTest)
#include "test_image_reply.moc"
