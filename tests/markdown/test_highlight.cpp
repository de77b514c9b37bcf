// Code highlighting: source-highlight's data files are found, languages go through its map,
// the light and dark palettes differ, the rich text reads back as the code, and a growing
// block re-highlights only its new lines while giving what one pass gives; the usual
// languages are read ahead on a worker thread.

#include <tolven/markdown/code_highlighter.h>

#include <QDeadlineTimer>
#include <QTest>
#include <QTextDocument>

using namespace tolven::markdown;

namespace {

QString visible(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

const QString kCode = QStringLiteral("#include <map>\nint main() { // 注释 😀\n\tauto s = \"a<b && c\";\n  /* open\n  still */ return 0;\n}");

} // namespace

class TestHighlight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dataFilesAreFound()
    {
        QVERIFY2(!CodeHighlighter::dataDirectory().isEmpty(), "source-highlight's lang.map not found");
        QCOMPARE(CodeHighlighter::languageFile("Python"), QStringLiteral("python.lang"));
        QCOMPARE(CodeHighlighter::languageFile("sh"), QStringLiteral("sh.lang"));
    }

    void languages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("coloured");
        QTest::newRow("known") << "cpp" << true;
        QTest::newRow("alias, any case") << "C" << true;
        QTest::newRow("unknown") << "no-such-language" << false;
        QTest::newRow("none") << "" << false;
        QTest::newRow("plain") << "plain" << false;
        QTest::newRow("a path is no language") << "../../etc/passwd" << false;
    }

    void languages()
    {
        QFETCH(QString, language);
        QFETCH(bool, coloured);
        for (const CodeTheme theme : {CodeTheme::Light, CodeTheme::Dark}) {
            const QString html = CodeHighlighter::highlight(kCode, language, theme);
            QCOMPARE(html.contains(QStringLiteral("<span")), coloured);
            QCOMPARE(visible(html), kCode);
        }
    }

    void lightAndDarkDiffer()
    {
        const QString light = CodeHighlighter::highlight(kCode, "cpp", CodeTheme::Light);
        const QString dark = CodeHighlighter::highlight(kCode, "cpp", CodeTheme::Dark);
        QVERIFY(light != dark);
        QCOMPARE(visible(light), visible(dark));
        // Uncoloured code still takes the theme's text colour.
        QVERIFY(CodeHighlighter::highlight(kCode, "", CodeTheme::Light) !=
                CodeHighlighter::highlight(kCode, "", CodeTheme::Dark));
    }

    // Streamed one character at a time, every step equals one pass over the same text, and
    // only the lines from the first changed one on are highlighted again.
    void growingBlock()
    {
        CodeHighlightSession session("cpp", CodeTheme::Dark);
        for (qsizetype n = 1; n <= kCode.size(); ++n) {
            const QStringView part = QStringView(kCode).left(n);
            QCOMPARE(session.highlight(part), CodeHighlighter::highlight(part, "cpp", CodeTheme::Dark));
            QCOMPARE(session.linesHighlightedLastTime(), 1); // the last, growing line only
        }
        // A change in an earlier line redoes the lines from there on.
        QString edited = kCode;
        edited.replace(QStringLiteral("/* open"), QStringLiteral("// open"));
        QCOMPARE(session.highlight(edited), CodeHighlighter::highlight(edited, "cpp", CodeTheme::Dark));
        QCOMPARE(session.linesHighlightedLastTime(), 3);
        // The same text again costs nothing; a shorter one keeps the lines it still begins with.
        QCOMPARE(session.highlight(edited), CodeHighlighter::highlight(edited, "cpp", CodeTheme::Dark));
        QCOMPARE(session.linesHighlightedLastTime(), 0);
        const qsizetype firstLine = edited.indexOf(u'\n');
        const QList<std::pair<qsizetype, int>> cuts{{firstLine + 1, 1}, {firstLine, 0}, {0, 1}};
        for (const auto &[cut, fresh] : cuts) {
            QCOMPARE(session.highlight(QStringView(edited).left(cut)),
                     CodeHighlighter::highlight(QStringView(edited).left(cut), "cpp", CodeTheme::Dark));
            QCOMPARE(session.linesHighlightedLastTime(), fresh);
        }
    }

    // The usual languages are read on a worker thread, while the UI thread goes on
    // highlighting what it already knows, with the same results.
    void preloadReadsOffTheUiThread()
    {
        const QStringList usual = CodeHighlighter::usualLanguages();
        QVERIFY(usual.contains(QStringLiteral("sql")));
        QVERIFY(!CodeHighlighter::isLoaded("sql")); // no other test here reads it
        const QString expected = CodeHighlighter::highlight(kCode, "cpp", CodeTheme::Light);
        CodeHighlighter::preload(usual);
        auto allLoaded = [&] {
            return std::all_of(usual.begin(), usual.end(),
                               [](const QString &l) { return CodeHighlighter::isLoaded(l); });
        };
        const QDeadlineTimer deadline(30000);
        while (!allLoaded() && !deadline.hasExpired()) {
            QCOMPARE(CodeHighlighter::highlight(kCode, "cpp", CodeTheme::Light), expected);
            QTest::qWait(1);
        }
        QVERIFY(allLoaded());
        QVERIFY(CodeHighlighter::highlight(
            QStringLiteral("SELECT a FROM t;"), "sql", CodeTheme::Light).contains(QStringLiteral("<span")));
    }
};

QTEST_MAIN(TestHighlight)
#include "test_highlight.moc"
