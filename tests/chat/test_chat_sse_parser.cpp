// The reply parser over many chunkings of the same kinds of bodies.

#include "chat_sse_parser.h"
#include "sse_event.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tolven::openai;

// Feeds SSE reply bodies to ChatSseParser in many chunkings and checks four things: the events
// delivered after each chunk, the final outcome, the error text, and any code object reported
// through the sink. The data function builds each row from events made by sseEvent, and cut splits
// a body at chosen offsets. chunkings replays a row through one parser: feed once per chunk, then
// finish once. A separate test feeds an unterminated data line until the parser raises
// lineTooLong. The metatype declaration lets a list of chunks serve as a QTest column.
Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {

using tolven::testing::sseEvent;

// Cuts bytes at the given offsets.
QList<QByteArray> cut(const QByteArray &all, QList<qsizetype> at)
{
    // Offsets must be ascending and inside the body. For a 10-byte body, at = {3, 7} gives bytes
    // 0–2, 3–6 and 7–9. So n offsets give n + 1 pieces, and an empty list gives the whole body as
    // one piece.
    QList<QByteArray> out;
    qsizetype from = 0;
    for (qsizetype a : at) {
        out << all.mid(from, a - from);
        from = a;
    }
    out << all.mid(from);
    return out;
}

// Mirrors the parser's outcomes as plain ints, so a row can store one in an int column and compare
// it with int(end.outcome).
enum Outcome {
    Readable = int(ChatSseParser::Outcome::Readable),
    Code = int(ChatSseParser::Outcome::CodeObject),
    Unreadable = int(ChatSseParser::Outcome::Unreadable)
};

} // namespace

class ChatSseParserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chunkings_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<int>>("eventsAfter"); // events seen after each chunk
        QTest::addColumn<QStringList>("deltas");     // all event contents, in order
        QTest::addColumn<int>("code");               // code object reported, 0 for none
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("errorText");
        // Passed to setCodeOnly; in those rows events are not read, while a code object still is.
        QTest::addColumn<bool>("codeOnly");

        const QByteArray a = sseEvent(QStringLiteral("Hel")), b = sseEvent(QStringLiteral("lo")),
                                                                           done = "data: [DONE]\n\n";
        // Both events and the [DONE] line arrive together, so two events are seen after the only
        // chunk.
        QTest::newRow("whole stream in one chunk")
            << QList<QByteArray>{a + b + done} << QList<int>{2} << QStringList{"Hel", "lo"} << 0
            << int(Readable) << "" << false;

        const QByteArray ab = a + b;
        // The first cut lands inside a's JSON, so nothing is read yet. The second lands 20 bytes
        // into b, which completes a, giving counts 0, 1, 2.
        QTest::newRow("event split mid-JSON")
            << cut(ab, {a.size() / 2, a.size() + 20}) << QList<int>{0, 1, 2} << QStringList{"Hel", "lo"} << 0
            << int(Readable) << "" << false;

        // 你 is E4 BD A0, 🚀 is F0 9F 9A 80: cut after their first bytes.
        const QByteArray multi = sseEvent(QStringLiteral("你")) + sseEvent(QStringLiteral("🚀"));
        const qsizetype zh = multi.indexOf("\xE4\xBD\xA0") + 1;
        const qsizetype rocket = multi.indexOf("\xF0\x9F\x9A\x80") + 2;
        QTest::newRow("multi-byte characters split across chunks")
            << cut(multi, {zh, rocket}) << QList<int>{0, 1, 2} << QStringList{"你", "🚀"} << 0 << int(Readable)
            << "" << false;

        // Offsets 1 to size−1 give one-byte chunks. eventsAfter is empty, so only the final
        // contents are checked.
        QTest::newRow("byte by byte")
            << cut(multi + done,
                   [&] {
                       QList<qsizetype> at;
                       for (qsizetype i = 1; i < multi.size() + done.size(); ++i)
                           at << i;
                       return at;
                   }())
            << QList<int>{} << QStringList{"你", "🚀"} << 0 << int(Readable) << "" << false;

        // A body made only of blank lines yields no events and ends Unreadable, unlike a body
        // holding only [DONE].
        QTest::newRow("only line feeds") << QList<QByteArray>{"\n\n\n", "\n"} << QList<int>{0, 0}
                                         << QStringList{} << 0 << int(Unreadable) << "" << false;

        // The complete event and the partial data line after [DONE] in the first chunk are both
        // dropped. The event in the second chunk is still read, giving counts 1 and 2.
        QTest::newRow("[DONE] drops the rest of its chunk, not later chunks") << QList<QByteArray>{
            a + done +
            sseEvent(QStringLiteral("dropped")) + "data: {\"partial", sseEvent(QStringLiteral("later"))}
                     << QList<int>{1, 2} << QStringList{"Hel", "later"} << 0 << int(Readable) << "" << false;

        // Comment, event-name and retry lines yield no events; only the data lines count.
        QTest::newRow("comment, event-name and retry lines")
            << QList<QByteArray>{": keep-alive\n\n", "event: message\n" + a, "retry: 1000\n\n" + b + done}
            << QList<int>{0, 1, 2} << QStringList{"Hel", "lo"} << 0 << int(Readable) << "" << false;

        // Neither the broken JSON nor the object holding just id and object yields an event. Both
        // events around them are still read from the one chunk.
        QTest::newRow("broken line skips only itself")
            << QList<QByteArray>{a + "data: {not json}\n\ndata: {\"id\":\"x\",\"object\":\"o\"}\n\n" + b}
            << QList<int>{2} << QStringList{"Hel", "lo"} << 0 << int(Readable) << "" << false;

        // QByteArray(a) copies a, so replace leaves a unchanged for later rows. The [DONE] line
        // here ends with a single CRLF.
        QTest::newRow("CRLF line ends")
            << QList<QByteArray>{QByteArray(a).replace("\n", "\r\n") + "data: [DONE]\r\n"} << QList<int>{1}
            << QStringList{"Hel"} << 0 << int(Readable) << "" << false;

        QByteArray last = sseEvent(QStringLiteral("end"));
        last.chop(2); // the body ends without the line feed
        // After the second chunk the count is still 1; "end" appears only once finish flushes the
        // unterminated line.
        QTest::newRow("last line without line feed waits for the end")
            << QList<QByteArray>{a, last} << QList<int>{1, 1} << QStringList{"Hel", "end"} << 0
            << int(Readable) << "" << false;

        // A bare JSON body without a data: prefix; it is reported once through codeObject, and the
        // outcome is CodeObject.
        const QByteArray c141 = R"({"code":141,"error":"The model is overloaded."})";
        QTest::newRow("code 141 object")
            << QList<QByteArray>{c141} << QList<int>{0} << QStringList{} << 141 << int(Code) << "" << false;
        // Cut 10 bytes in, the object is still reported only once, with the whole body as its
        // text.
        QTest::newRow("code 141 object in two chunks")
            << cut(c141, {10}) << QList<int>{0, 0} << QStringList{} << 141 << int(Code) << "" << false;
        QTest::newRow("code 209 object")
            << QList<QByteArray>{R"({"code":209,"error":"Invalid session token"})"} << QList<int>{0}
            << QStringList{} << 209 << int(Code) << "" << false;
        // With codeOnly set, the code object is still reported as usual.
        QTest::newRow("code 141 with another status")
            << QList<QByteArray>{c141} << QList<int>{0} << QStringList{} << 141 << int(Code) << "" << true;
        QTest::newRow("events under another status are not events")
            << QList<QByteArray>{a + done} << QList<int>{0} << QStringList{} << 0 << int(Unreadable) << ""
            << true;
        // With no code, the outcome is Unreadable and the object's error field becomes errorText.
        QTest::newRow("object without code")
            << QList<QByteArray>{R"({"error":"Something went wrong."})"} << QList<int>{0} << QStringList{}
            << 0 << int(Unreadable) << "Something went wrong." << false;
        // Code 107 is not reported through codeObject; it is handled like an object without a
        // code.
        QTest::newRow("other code") << QList<QByteArray>{R"({"code":107,"error":"Bad envelope."})"}
                                    << QList<int>{0} << QStringList{} << 0 << int(Unreadable)
                                    << "Bad envelope." << false;
        // A non-JSON body gives Unreadable with empty errorText.
        QTest::newRow("garbage") << QList<QByteArray>{"<html>oops</html>"} << QList<int>{0} << QStringList{}
                                 << 0 << int(Unreadable) << "" << false;
        // No chunk is fed at all; finish alone decides the outcome.
        QTest::newRow("empty body") << QList<QByteArray>{} << QList<int>{} << QStringList{} << 0
                                    << int(Unreadable) << "" << false;
        // [DONE] without a line feed still counts as readable, though no event is delivered.
        QTest::newRow("[DONE] alone is readable") << QList<QByteArray>{"data: [DONE]"} << QList<int>{0}
                                                  << QStringList{} << 0 << int(Readable) << "" << false;
    }

    void chunkings()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<int>, eventsAfter);
        QFETCH(QStringList, deltas);
        QFETCH(int, code);
        QFETCH(int, outcome);
        QFETCH(QString, errorText);
        QFETCH(bool, codeOnly);

        QStringList seen;
        QList<int> codes;
        QString codeBody;
        ChatSseParser::Sink sink;
        // Each event adds its last delta's content, so seen lists the pieces in arrival order.
        sink.event = [&](ChatCTResponseSSE &&e) { seen << e.lastDeltaContent(); };
        sink.codeObject = [&](int c, const QString &body) {
            codes << c;
            codeBody = body;
        };
        ChatSseParser parser(sink);
        parser.setCodeOnly(codeOnly);
        // The per-chunk count is checked only where the row gives one for that index.
        for (qsizetype i = 0; i < chunks.size(); ++i) {
            parser.feed(chunks.at(i));
            if (i < eventsAfter.size())
                QCOMPARE(seen.size(), eventsAfter.at(i));
        }
        // finish reads any unterminated last line and decides the outcome.
        const auto end = parser.finish();
        QCOMPARE(seen, deltas);
        QCOMPARE(int(end.outcome), outcome);
        QCOMPARE(end.errorText, errorText);
        if (code) {
            QCOMPARE(codes, QList<int>{code}); // once, however it was cut
            // The reported body must equal every chunk joined with no separator: the whole body,
            // however it was cut.
            QCOMPARE(codeBody.toUtf8(), chunks.join());
        } else {
            QVERIFY(codes.isEmpty());
        }
    }

    // A line without a line feed stops the reading once it passes 1 MB (not before), the
    // events before it stay, and nothing fed afterwards is read.
    void endlessLineStopsTheReading()
    {
        QStringList seen;
        ChatSseParser::Sink sink;
        sink.event = [&](ChatCTResponseSSE &&e) { seen << e.lastDeltaContent(); };
        ChatSseParser parser(sink);
        parser.feed(sseEvent("Kept ") + sseEvent("text") + "data: ");
        const QByteArray piece(4096, 'x');
        // Starts at 6, the length of "data: " already fed, so fed counts the bytes of the
        // unterminated line.
        qsizetype fed = 6;
        // The 2 MB cap keeps the loop finite if the flag never rises.
        while (!parser.lineTooLong() && fed < 2 * 1024 * 1024) {
            parser.feed(piece);
            fed += piece.size();
        }
        QVERIFY(parser.lineTooLong());
        QVERIFY(fed > ChatSseParser::kMaxLineBytes);
        // The flag must rise within one 4096-byte piece of passing kMaxLineBytes.
        QVERIFY(fed <= ChatSseParser::kMaxLineBytes + piece.size());
        // Once flagged, even a line feed followed by a whole event adds nothing.
        parser.feed("\n" + sseEvent("late"));
        parser.finish();
        QCOMPARE(seen, (QStringList{"Kept ", "text"}));
    }
};

QTEST_GUILESS_MAIN(ChatSseParserTest)
#include "test_chat_sse_parser.moc"
