// The block model while a reply streams: piece-by-piece parsing gives what one parse gives,
// finished blocks keep their rows without change signals, a change names only the roles
// that changed, and parsing restarts near the end of the text.

#include "markdown_test_util.h"

#include <tolven/markdown/block_model.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace tolven::markdown;
using namespace tolven::markdown::test;

namespace {

const QString kFence = QStringLiteral(
    "Intro with `code` and #tag.\n\n```python\ndef f(x):\n    \"\"\"doc\n    more\"\"\"\n    return x  # 注释\n```\n\nAfter the fence.\n");
const QString kList =
    QStringLiteral(
    "Steps:\n\n1. first\n2. second with **bold**\n   continued\n   - nested 😀\n   - nested two\n3. third\n\n- [x] done\n- [ ] open\n\nEnd.");
const QString kTable = QStringLiteral(
    "Before\n| name | #tag |\n|:--|--:|\n| a | `b` |\n| 猫 | #c d |\n\nAfter the table.\n\n| x |\n|---|\n| 1 |");
// Wider than a table may be: its lines stay a paragraph, the narrow table after it is one.
const QString kWideTable =
    u'|' + QStringLiteral("h|").repeated(kMaxTableColumns + 1) + u'\n' + u'|' +
                          QStringLiteral(":-|").repeated(kMaxTableColumns + 1) +
                                         QStringLiteral("\nx\ny\n\n| a | b |\n|---|---|\n| c | d |\n");
const QString kMixed = QStringLiteral(
    "# Title\n\n> quoted\n> > deeper\n\nSetext\n---\n\n[ref] link\n\n[ref]: http://r.example \"R\"\n\n"
    "```\nno language\n```\n~~~js\nlet a = `x`;\n~~~\n\n"
    "Prompt: ```a cat``` \n\nProcess:`100%`  ![MjImage K1 J0b1 4 512 512](http://h/p.png)\n\n<div>raw</div>\n\n***\n");

// Every role of every row, as the view sees it.
QStringList snapshot(const MarkdownBlockModel &m)
{
    QStringList out;
    const QList<int> roles = m.roleNames().keys();
    for (int r = 0; r < m.rowCount(); ++r) {
        QString row;
        for (int role : roles)
            row += QString::fromLatin1(m.roleNames().value(role)) + u'=' +
                   QVariant(m.data(m.index(r), role)).toString() + u';' +
                   QString::number(m.data(m.index(r), role).toList().size()) + u' ';
        for (const QVariant &cells : m.data(m.index(r), MarkdownBlockModel::CellsRole).toList())
            row += cells.toStringList().join(u'/') + u';';
        out.append(row);
    }
    return out;
}

QStringList pieces(const QString &text, int size)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); i += size) {
        qsizetype n = std::min<qsizetype>(size, text.size() - i);
        if (text.at(i + n - 1).isHighSurrogate() && i + n < text.size())
            ++n; // a piece never splits a character
        out.append(text.mid(i, n));
        i += n - size;
    }
    return out;
}

} // namespace

class TestBlockModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void piecesEqualOneParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pieceSize");
        for (int size : {1, 3, 17}) {
            QTest::addRow("fence by %d", size) << kFence << size;
            QTest::addRow("list by %d", size) << kList << size;
            QTest::addRow("table by %d", size) << kTable << size;
            QTest::addRow("mixed by %d", size) << kMixed << size;
        }
        QTest::addRow("wide table by 7") << kWideTable << 7;
    }

    void piecesEqualOneParse()
    {
        QFETCH(QString, text);
        QFETCH(int, pieceSize);
        MarkdownBlockModel whole;
        whole.setText(text);

        MarkdownBlockModel streamed;
        QAbstractItemModelTester tester(&streamed, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QString sofar;
        for (const QString &piece : pieces(text, pieceSize)) {
            streamed.appendText(piece);
            sofar += piece;
            MarkdownBlockModel reference;
            reference.setText(sofar);
            QCOMPARE(snapshot(streamed), snapshot(reference));
        }
        QCOMPARE(streamed.text(), text);
        QCOMPARE(snapshot(streamed), snapshot(whole));
    }

    // Streaming paragraphs and a code block: only the last row ever changes, and its change
    // names exactly the roles whose values changed; earlier rows get no signal at all.
    void finishedRowsStayQuiet()
    {
        MarkdownBlockModel m;
        QSignalSpy changed(&m, &MarkdownBlockModel::dataChanged);
        QSignalSpy inserted(&m, &MarkdownBlockModel::rowsInserted);
        QSignalSpy removed(&m, &MarkdownBlockModel::rowsRemoved);
        const QString text =
            QStringLiteral("one two\n\nthree four\n\n```cpp\nint a;\nint b;\n```\n\nfive six");
        const QList<int> roles = m.roleNames().keys();
        auto values = [&](int row) {
            QMap<int, QVariant> v;
            for (int role : roles)
                v.insert(role, m.data(m.index(row), role));
            return v;
        };
        for (const QString &piece : pieces(text, 2)) {
            changed.clear();
            inserted.clear();
            removed.clear();
            const int last = m.rowCount() - 1;
            const QMap<int, QVariant> before = last >= 0 ? values(last) : QMap<int, QVariant>();
            m.appendText(piece);
            QVERIFY(changed.count() <= 1);
            // Only a last row that turns into another kind of block is made anew.
            for (const QList<QVariant> &args : removed) {
                QCOMPARE(args.at(1).toInt(), last);
                QCOMPARE(args.at(2).toInt(), last);
                QVERIFY(before.value(MarkdownBlockModel::TypeRole) !=
                        m.data(m.index(last), MarkdownBlockModel::TypeRole));
            }
            for (const QList<QVariant> &args : changed) {
                const QModelIndex at = args.at(0).toModelIndex();
                QCOMPARE(at, args.at(1).toModelIndex());
                QCOMPARE(at.row(), last);
                const QMap<int, QVariant> after = values(last);
                QList<int> differing;
                for (int role : roles) {
                    if (before.value(role) != after.value(role))
                        differing.append(role);
                }
                std::sort(differing.begin(), differing.end());
                QList<int> named = args.at(2).value<QList<int>>();
                std::sort(named.begin(), named.end());
                QCOMPARE(named, differing);
            }
            for (const QList<QVariant> &args : inserted)
                QVERIFY(args.at(1).toInt() >= last);
        }
        QCOMPARE(describe(QList<Block>{m.block(0), m.block(1), m.block(2), m.block(3)}),
                 QStringList({"paragraph|one two", "paragraph|three four", "codeBlock|cpp|int a;\nint b;",
                              "paragraph|five six"}));
    }

    // A row whose block changes kind is removed and inserted again, so views make it with the
    // delegate of its new kind; a dataChanged of the type would leave the old one on screen.
    void changedKindMakesTheRowAnew_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("kind");
        QTest::newRow("placeholder to heading") << "..."
                                                << "## Packing list"
                                                << "heading";
        QTest::newRow("paragraph to table") << "| a | b |\n"
                                            << "| a | b |\n|---|---|\n| 1 | 2 |"
                                            << "table";
        QTest::newRow("paragraph to setext heading") << "Title\n"
                                                     << "Title\n---\n"
                                                     << "heading";
        QTest::newRow("paragraph to code") << "``"
                                           << "```sh\nls"
                                           << "codeBlock";
    }
    void changedKindMakesTheRowAnew()
    {
        QFETCH(QString, first);
        QFETCH(QString, then);
        QFETCH(QString, kind);
        MarkdownBlockModel m;
        m.setText(first);
        QCOMPARE(m.data(m.index(0), MarkdownBlockModel::TypeRole).toString(), QStringLiteral("paragraph"));
        QSignalSpy removed(&m, &MarkdownBlockModel::rowsRemoved);
        QSignalSpy inserted(&m, &MarkdownBlockModel::rowsInserted);
        QSignalSpy changed(&m, &MarkdownBlockModel::dataChanged);
        m.setText(then);
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(m.data(m.index(0), MarkdownBlockModel::TypeRole).toString(), kind);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(changed.count(), 0);
    }

    // However long the reply, a piece parses again only from the last block on.
    void parsingRestartsNearTheEnd()
    {
        MarkdownBlockModel m;
        QString text;
        for (int i = 0; i < 200; ++i) {
            const QString block = QStringLiteral("Paragraph %1 with *some* text.\n\n").arg(i);
            m.appendText(block);
            text += block;
            QVERIFY2(text.size() - m.lastParseStart() <= 2 * block.size(),
                     qPrintable(QString::number(m.lastParseStart())));
        }
        QCOMPARE(m.rowCount(), 200);
    }

    // An image job's reply is rewritten as the job moves on: rows before the change stay.
    void rewrittenReply()
    {
        const QString running = QStringLiteral("Prompt: ```a cat``` \n\nProcess:`45%`  ![MjImage K1 J 4 512 512](http://h/p.png)");
        MarkdownBlockModel m;
        m.setText(QStringLiteral("Got message. Please wait... 😄"));
        QCOMPARE(m.rowCount(), 1);
        m.setText(running);
        QCOMPARE(m.rowCount(), 3);
        QSignalSpy changed(&m, &MarkdownBlockModel::dataChanged);
        QString done = running;
        done.replace(QStringLiteral("45%"), QStringLiteral("100%"));
        m.setText(done);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(m.data(m.index(2), MarkdownBlockModel::ImageKindRole).toString(), QStringLiteral("network"));
        QCOMPARE(m.data(m.index(2), MarkdownBlockModel::ImageUrlRole).toUrl(), QUrl("http://h/p.png"));

        QSignalSpy removed(&m, &MarkdownBlockModel::rowsRemoved);
        m.setText(QStringLiteral("Task timed out, please try again"));
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(removed.count(), 1);
        m.setText(QString());
        QCOMPARE(m.rowCount(), 0);
    }

    // A link reference defined later still turns the earlier text into a link.
    void laterReferenceDefinition()
    {
        const QString text = QStringLiteral("[docs] first\n\nmiddle\n\n[docs]: http://d.example\n\nlast");
        MarkdownBlockModel streamed;
        for (const QString &piece : pieces(text, 4))
            streamed.appendText(piece);
        QCOMPARE(streamed.block(0).links, QList<Link>({{"http://d.example", ""}}));
        MarkdownBlockModel whole;
        whole.setText(text);
        QCOMPARE(snapshot(streamed), snapshot(whole));
    }

    void themeChangesOnlyCode()
    {
        MarkdownBlockModel m;
        m.setText(QStringLiteral("text\n\n```cpp\nint a;\n```\n\nmore\n\n```\nplain\n```"));
        const QString light = m.data(m.index(1), MarkdownBlockModel::TextRole).toString();
        QSignalSpy changed(&m, &MarkdownBlockModel::dataChanged);
        m.setDarkTheme(true);
        QCOMPARE(changed.count(), 2);
        for (const QList<QVariant> &args : changed) {
            QCOMPARE(m.block(args.at(0).toModelIndex().row()).type, BlockType::CodeBlock);
            QCOMPARE(args.at(2).value<QList<int>>(), QList<int>({MarkdownBlockModel::TextRole}));
        }
        QVERIFY(m.data(m.index(1), MarkdownBlockModel::TextRole).toString() != light);
        MarkdownBlockModel dark;
        dark.setDarkTheme(true);
        dark.setText(m.text());
        QCOMPARE(snapshot(m), snapshot(dark));
    }
};

QTEST_GUILESS_MAIN(TestBlockModel)
#include "test_block_model.moc"
