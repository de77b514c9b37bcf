// Configuration and message records, the request body and the streamed-chunk records.

#include "chat_test_util.h"

#include "chat_gpt_see_api.h"
#include "chat_records.h"
#include "message_list_model.h"
#include "open_ai_service.h"

#include "translate.h"

#include <tolven/core/clock.h>

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace tolven;
using namespace tolven::openai;

namespace {
// Tests for chat records: loading and saving a single chat's configuration, stored messages, edits
// inside archived sessions in SessionListModel, the outgoing request body and proxy envelope,
// streamed reply chunks, and the user-facing failure texts. Each case builds a record from JSON or
// fields, checks the loaded values, then usually writes the record back and reads it again to show
// that nothing is lost. A virtual clock is installed for the whole run, so any expected time is
// computed from that clock instead of the wall time. The locale is fixed so that the default texts
// match the English strings written here.
bool isUuid(const QString &s) { return !QUuid::fromString(s).isNull() && s.size() == 36; }
// Parses literal JSON text and returns its top-level object; text that is not an object yields an
// empty object, which the rows rely on only for well-formed input.
QJsonObject obj(const char *json) { return QJsonDocument::fromJson(json).object(); }
} // namespace

// One Qt test class; the private slots run in declaration order, with each _data slot feeding rows
// to the test slot of the same name.
class ChatRecordsTest : public QObject
{
    Q_OBJECT

    VirtualClock m_clock{1700000000000LL};

private Q_SLOTS:
    // Runs once before any test: records read the time through Clock, so the virtual clock must be
    // installed before a config without a stored time is built.
    void initTestCase()
    {
        Clock::install(&m_clock);
        // Default titles such as "New Chat" are translated, so the locale is pinned to keep the
        // expected strings stable.
        i18n::setCurrentLocale(QLocale(QStringLiteral("en_US")));
    }
    // Removes the virtual clock so that nothing after this test run reads a clock owned by the
    // destroyed test object.
    void cleanupTestCase() { Clock::install(nullptr); }

    // Rows for SingleChatConfig::fromJson: missing, null, empty or wrongly typed fields fall back
    // to defaults, while the other fields still load.
    void fromJson_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<QString>("serviceType");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("incloudFirst");
        QTest::addColumn<QString>("key");     // empty: a fresh UUID is expected
        QTest::addColumn<qint64>("lastTime"); // -1: the clock's time
        QTest::addColumn<bool>("storedReadable");

        QTest::newRow("empty map") << QJsonObject() << "New Chat"
                                   << "😄"
                                   << "chatGPT" << qint64(0) << true << "" << qint64(-1) << true;
        // Empty strings count as missing for both the key and the title, so the title becomes "New
        // Chat" and the key a fresh UUID, while a given lastMessageTime of 5 is kept.
        QTest::newRow("empty key and title")
            << obj(R"({"uniqueKey":"","defaultTitle":"","lastMessageTime":5})") << "New Chat"
            << "😄"
            << "chatGPT" << qint64(0) << true << "" << qint64(5) << true;
        QTest::newRow("nulls take defaults")
            << obj(R"({"uniqueKey":null,"emojiIcon":null,"incloudFirstMessage":null,"defaultSendMessageCount":null})")
            << "New Chat"
            << "😄"
            << "chatGPT" << qint64(0) << true << "" << qint64(-1) << true;
        // Unknown keys such as objectId and group are ignored. The service type "midJourney" is
        // also what makes isImageChat true in the test body.
        QTest::newRow("full row with backend columns")
            << obj(R"({"defaultTitle":"Poet","emojiIcon":"🎭","serviceType":"midJourney","defaultSendMessageCount":4,
                     "incloudFirstMessage":false,"uniqueKey":"Pin7","lastMessageTime":42,"objectId":"x","group":"g"})")
            << "Poet"
            << "🎭"
            << "midJourney" << qint64(4) << false << "Pin7" << qint64(42) << true;
        // Integer text with spaces is accepted, so " 6 " becomes 6. A fractional number such as
        // 2.5 in the next row falls back to 0.
        QTest::newRow("count as integer text")
            << obj(R"({"defaultSendMessageCount":" 6 ","uniqueKey":"k"})") << "New Chat"
            << "😄"
            << "chatGPT" << qint64(6) << true << "k" << qint64(-1) << true;
        // The lenient reader keeps the good fields and defaults the bad ones, but the same element
        // is refused by the stored reader, so storedReadable is false.
        QTest::newRow("wrong types fall back, rest loads")
            << obj(R"({"defaultTitle":"Kept","genImage":"yes","defaultSendMessageCount":2.5,"emojiIcon":7,
                     "parameterlist":[1],"uniqueKey":"k2"})")
            << "Kept"
            << "😄"
            << "chatGPT" << qint64(0) << true << "k2" << qint64(-1) << false;
    }

    void fromJson()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, title);
        QFETCH(QString, emoji);
        QFETCH(QString, serviceType);
        QFETCH(qint64, count);
        QFETCH(bool, incloudFirst);
        QFETCH(QString, key);
        QFETCH(qint64, lastTime);
        QFETCH(bool, storedReadable);

        // Both readers are fed the same object: fromJson always returns a config, while
        // fromStoredJson may return none.
        const auto c = SingleChatConfig::fromJson(json);
        QCOMPARE(c->defaultTitle(), title);
        QCOMPARE(c->emojiIcon(), emoji);
        QCOMPARE(c->serviceType(), serviceType);
        QCOMPARE(c->defaultSendMessageCount(), count);
        QCOMPARE(c->incloudFirstMessage(), incloudFirst);
        QCOMPARE(c->isImageChat(), serviceType == QLatin1String("midJourney"));
        // hideController is never set by reading JSON, whatever the input contains.
        QVERIFY(!c->hideController());
        // Rows give an empty key when the key is generated, so only its UUID form can be checked:
        // 36 characters and parsable by QUuid.
        if (key.isEmpty())
            QVERIFY2(isUuid(c->uniqueKey()), qPrintable(c->uniqueKey()));
        else
            QCOMPARE(c->uniqueKey(), key);
        // A missing time becomes the clock's milliseconds times 1000. With the clock unadvanced
        // this is the start value times 1000, and later tests see it shifted by their advance
        // calls.
        QCOMPARE(c->lastMessageTime(), lastTime < 0 ? m_clock.nowMs() * 1000 : lastTime);
        // Stored elements are stricter: a wrong type keeps the element aside instead.
        QCOMPARE(bool(SingleChatConfig::fromStoredJson(json)), storedReadable);
    }

    // A stored element that is not an object is refused, and the reason goes into the
    // out-parameter so the caller can report it.
    void storedElementThatIsNotAnObject()
    {
        QString why;
        QVERIFY(!SingleChatConfig::fromStoredJson(QJsonValue(QStringLiteral("garbage")), &why));
        QVERIFY(!why.isEmpty());
    }

    // A config built with hideController set writes exactly 15 keys and leaves hideController out,
    // so a saved hidden config reloads as an ordinary one.
    void toJsonRoundTripWithoutHideController()
    {
        QJsonObject params;
        params.insert(QStringLiteral("maxToken"), 900);
        params.insert(QStringLiteral("temperature"), 0.2);
        QJsonArray helper;
        helper.append(obj(R"({"title":"t","list":["a"]})"));
        SingleChatConfigArgs a;
        a.hideController = true;
        a.defaultTitle = QStringLiteral("Hidden");
        a.hepler = helper;
        a.prompt = QStringLiteral("first");
        a.hideFirstPrompt = true;
        a.key = QStringLiteral("K");
        // The positional arguments come before the argument struct; the round trip below needs
        // every written field to survive the reload unchanged.
        const auto hidden = SingleChatConfig::create(3, QStringLiteral("P:"), false, params, a);

        const QJsonObject json = hidden->toJson();
        const QStringList expected{"defaultTitle",
                                   "describe",
                                   "emojiIcon",
                                   "serviceType",
                                   "prompt",
                                   "tips",
                                   "hidePrompt",
                                   "hideFirstPrompt",
                                   "genImage",
                                   "defaultSendMessageCount",
                                   "incloudFirstMessage",
                                   "parameterlist",
                                   "helper",
                                   "uniqueKey",
                                   "lastMessageTime"};
        // The count and the key list together pin the key set exactly: a stray extra key fails the
        // size check, a missing one fails the loop.
        QCOMPARE(json.size(), 15);
        for (const QString &k : expected)
            QVERIFY2(json.contains(k), qPrintable(k));
        QVERIFY(!json.contains(QStringLiteral("hideController")));

        const auto back = SingleChatConfig::fromJson(json);
        QVERIFY(!back->hideController()); // read back it is an ordinary configuration
        // Comparing whole objects shows that every written value, including the parameter list and
        // the helper array, reads back to the same JSON.
        QCOMPARE(back->toJson(), json);
    }

    // Configs with the same uniqueKey are equal even when their titles differ, and their hash
    // comes from the key alone.
    void equalityAndHashByKeyOnly()
    {
        const auto a = test::makeConfig(QStringLiteral("same"), QStringLiteral("One"));
        const auto b = test::makeConfig(QStringLiteral("same"), QStringLiteral("Two"));
        const auto c = test::makeConfig(QStringLiteral("other"), QStringLiteral("One"));
        QVERIFY(*a == *b);
        QVERIFY(!(*a == *c));
        QCOMPARE(qHash(*a), qHash(*b));
        // The expected hash is the key's string hash plus a fixed offset of 629, so the value
        // stays stable across runs for the same key.
        QCOMPARE(qHash(*a), qHash(QStringLiteral("same")) + 629);
    }

    // updateLastMessageTime stamps the config with the clock's current time and emits
    // lastMessageTimeUpdated exactly once so that lists can re-sort.
    void updateLastMessageTimeStampsAndAsksForResort()
    {
        const auto c = test::makeConfig(QStringLiteral("k"));
        QSignalSpy asked(c.data(), &SingleChatConfig::lastMessageTimeUpdated);
        // Advancing by 1234 ms makes the new stamp differ from the one set when the config was
        // made, so a method that did not stamp would fail.
        m_clock.advance(1234);
        c->updateLastMessageTime();
        QCOMPARE(c->lastMessageTime(), m_clock.nowMs() * 1000);
        QCOMPARE(asked.count(), 1);
    }

    // A stored message: known keys in their fields, the rest as it was read, so it is written
    // back as it was read. Known keys not in the program's form either take the program's
    // form (a value that fits) or stay as they were (one that does not).
    void storedMessageFields_data()
    {
        // QJsonObject iterates its keys in sorted order, so the stored bytes must already be
        // sorted and compact to compare byte for byte with the written form.
        QTest::addColumn<QByteArray>("stored");  // keys sorted, compact
        QTest::addColumn<QByteArray>("written"); // empty: as stored
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("translating");
        QTest::addColumn<QString>("content");

        // sendSucc is the state expected when msgState is absent or holds a value that is not
        // recognised.
        const int sent = int(MessageState::sendSucc);
        QTest::newRow("text chat question")
            << QByteArray(R"({"content":"hi","hide":"false","id":"a","role":"user"})") << QByteArray()
            << false << sent << false << "hi";
        QTest::newRow("hidden first prompt")
            << QByteArray(R"({"content":"p","hide":"true","id":"b","role":"system"})") << QByteArray() << true
            << sent << false << "p";
        QTest::newRow("failed image prompt")
            << QByteArray(
                   R"({"content":"x","errMsg":"Network Error.","id":"c","imgUrls":"","msgState":"error",)"
                   R"("role":"user","translateContent":"null"})")
            << QByteArray() << false << int(MessageState::error) << false << "x";
        // The translating flag is true only for the value "translating". The row after it, holding
        // "translated", reads as false, yet both keep their original text on write.
        QTest::newRow("prompt being translated")
            << QByteArray(
                   R"({"content":"一只猫","id":"d","imgUrls":"","msgState":"translating","role":"user",)"
                   R"("translateContent":"A c","translating":"translating"})")
            << QByteArray() << false << int(MessageState::translating) << true << "一只猫";
        QTest::newRow("prompt translated")
            << QByteArray(R"({"content":"猫","id":"e","imgUrls":"","msgState":"translating","role":"user",)"
                          R"("translateContent":"A cat","translating":"translated"})")
            << QByteArray() << false << int(MessageState::translating) << false << "猫";
        QTest::newRow("image job reply")
            << QByteArray(R"({"content":"done","id":"f","imgUrls":"http://u/1.png ","msgObjectId":"o1",)"
                          R"("role":"assistant"})")
            << QByteArray() << false << sent << false << "done";
        // Unknown keys of each JSON type, nested ones included, are kept as read and written back
        // unchanged.
        QTest::newRow("other keys of every kind")
            << QByteArray(R"({"a":null,"b":true,"content":"x","id":"g","l":[1,"x",null],"n":3,)"
                          R"("o":{"k":[1,{"z":false}]},"r":1.5,"role":"user","s":"t"})")
            << QByteArray() << false << sent << false << "x";
        // Values outside the program's own spelling, such as "yes", "lost" or a number, are read
        // as defaults but still written back as stored.
        QTest::newRow("names the program does not write")
            << QByteArray(R"({"content":"x","hide":"yes","id":"h","msgState":"lost","translating":1})")
            << QByteArray() << false << sent << false << "x";
        QTest::newRow("known key null") << QByteArray(R"({"content":"x","errMsg":null,"id":"i"})")
                                        << QByteArray() << false << sent << false << "x";
        // Values of another JSON type that fit are converted and then written in the program's
        // form: the number 12 becomes the text "12" and the boolean true becomes "true".
        QTest::newRow("flag and text as other JSON types")
            << QByteArray(R"({"content":12,"hide":true,"id":"j","msgState":"error"})")
            << QByteArray(R"({"content":"12","hide":"true","id":"j","msgState":"error"})") << true
            << int(MessageState::error) << false << "12";
    }
    void storedMessageFields()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, written);
        QFETCH(bool, hidden);
        QFETCH(int, state);
        QFETCH(bool, translating);
        QFETCH(QString, content);

        const QJsonDocument doc = QJsonDocument::fromJson(stored);
        QVERIFY(doc.isObject());
        // fromJson returns an empty optional for input it rejects; every row here must be
        // accepted.
        const std::optional<tolven::Message> m = tolven::Message::fromJson(doc.object());
        QVERIFY(m);
        QCOMPARE(m->hide(), hidden);
        QCOMPARE(int(m->msgState()), state);
        QCOMPARE(m->translating(), translating);
        QCOMPARE(m->content(), content);
        // Compact output of the rewritten message must match the stored bytes, or the given
        // written bytes when the row sets them.
        QCOMPARE(QJsonDocument(m->toJson()).toJson(QJsonDocument::Compact),
                 written.isEmpty() ? stored : written);
        // A second read of the written form must equal the first message, so converted values are
        // stable after one pass.
        QCOMPARE(*tolven::Message::fromJson(m->toJson()), *m);
    }

    // An edit inside an archived session names the session and the message's row, so a view
    // (or the recorder) can touch that one message.
    void archivedSessionNamesTheMessage_data()
    {
        // Rows for edits addressed by session index and row index inside SessionListModel. Session
        // 1 starts as a, b and c.
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("session");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("signal");    // empty: refused, nothing announced
        QTest::addColumn<QStringList>("after"); // contents of session 1 afterwards

        const QStringList unchanged{"a", "b", "c"};
        QTest::newRow("replace middle") << "replace" << 1 << 1 << "changed" << QStringList{"a", "X", "c"};
        // Insert accepts a row equal to the session's size, which appends, but a larger row such
        // as 4 is refused. Replace and remove accept only rows below the size.
        QTest::newRow("insert at end") << "insert" << 1 << 3 << "inserted" << QStringList{"a", "b", "c", "X"};
        QTest::newRow("insert first") << "insert" << 1 << 0 << "inserted" << QStringList{"X", "a", "b", "c"};
        QTest::newRow("remove last") << "remove" << 1 << 2 << "removed" << QStringList{"a", "b"};
        QTest::newRow("replace past end") << "replace" << 1 << 3 << "" << unchanged;
        QTest::newRow("remove past end") << "remove" << 1 << 3 << "" << unchanged;
        QTest::newRow("insert past end") << "insert" << 1 << 4 << "" << unchanged;
        // A session index past the list, 2 of 2 sessions, is refused with no signal and no change.
        QTest::newRow("no such session") << "replace" << 2 << 0 << "" << unchanged;
    }
    void archivedSessionNamesTheMessage()
    {
        QFETCH(QString, op);
        QFETCH(int, session);
        QFETCH(int, row);
        QFETCH(QString, signal);
        QFETCH(QStringList, after);

        SessionListModel model;
        // The tester checks the model's consistency on every signal and reports through QTest, so
        // a badly formed dataChanged fails here.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto make = [](const QStringList &texts) {
            MessageList l;
            for (const QString &t : texts)
                l << test::msg(QStringLiteral("user"), t);
            return l;
        };
        // Session 0 holds one message that no row edits; the last check shows that the edits stay
        // inside session 1.
        model.setSessions({make({"old"}), make({"a", "b", "c"})});

        QSignalSpy changed(&model, &SessionListModel::messageChanged);
        QSignalSpy inserted(&model, &SessionListModel::messageInserted);
        QSignalSpy removed(&model, &SessionListModel::messageRemoved);
        QSignalSpy rowChanged(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        const tolven::Message x = test::msg(QStringLiteral("user"), QStringLiteral("X"));
        if (op == "replace")
            model.replaceMessage({session, row}, x);
        else if (op == "insert")
            model.insertMessage({session, row}, x);
        else
            model.removeMessage({session, row});

        // Maps the row's signal name to its spy. An empty name gives nullptr, meaning that all
        // three spies must stay silent.
        QSignalSpy *expected = signal == "changed"    ? &changed
                               : signal == "inserted" ? &inserted
                               : signal == "removed"  ? &removed
                                                      : nullptr;
        for (QSignalSpy *spy : {&changed, &inserted, &removed}) {
            if (spy != expected) {
                QCOMPARE(spy->count(), 0);
                continue;
            }
            // The announced signal carries the session first and the message row second.
            QCOMPARE(spy->count(), 1);
            QCOMPARE(spy->at(0).at(0).toInt(), session);
            QCOMPARE(spy->at(0).at(1).toInt(), row);
        }
        // Views of whole sessions still hear of it, on that one row only.
        QCOMPARE(rowChanged.count(), expected ? 1 : 0);
        // The dataChanged index points at the session's row, the session index, because each model
        // row is a whole session.
        if (expected)
            QCOMPARE(rowChanged.at(0).at(0).value<QModelIndex>().row(), session);
        // No edit may fall back to a model reset, which would make views lose their state.
        QCOMPARE(reset.count(), 0);

        QStringList contents;
        for (const tolven::Message &m : model.at(1))
            contents << m.content();
        QCOMPARE(contents, after);
        QCOMPARE(model.at(0).size(), 1);
    }

    // The request body is built as text with a fixed key order, not sorted as QJsonObject would
    // sort it, and must match byte for byte.
    void requestBodyAndEnvelopeKeepKeyOrder()
    {
        ChatCompleteText r;
        tolven::Message m;
        m.setContent(QStringLiteral("héllo \"q\""));
        m.setRole(QStringLiteral("user"));
        r.messages << m;
        r.topP = 1.0;
        r.maxTokens = 2000;
        const QByteArray body = r.toRequestBody();
        // Quotes in the content are escaped and the non-ASCII letter passes through unescaped.
        // Unset temperature goes out as null, and user defaults to an empty string.
        const QByteArray expected =
            "{\"model\":\"gpt-3.5-turbo\",\"messages\":[{\"role\":\"user\",\"content\":\"héllo \\\"q\\\"\"}],"
            R"("temperature":null,"top_p":1,"n":1,"stream":true,"stop":null,"max_tokens":2000,)"
            R"("presence_penalty":0,"frequency_penalty":0,"user":""})";
        QCOMPARE(body, expected);
        // The body always sends stream true, while the record's own toJson keeps its stream field
        // false.
        const QByteArray ownStream = R"("stream":false)";
        QVERIFY(r.toJson().contains(ownStream)); // the record itself keeps false
        // The proxy envelope wraps the body as a JSON object under "body", after the hostname, the
        // completions path and POST.
        const QByteArray envelope = ChatGPTSEEAPI::chatProxyEnvelope(QStringLiteral("api.example"), body);
        const QByteArray envelopeStart =
            R"({"hostname":"api.example","path":"/v1/chat/completions","method":"POST","body":{"model")";
        QVERIFY(envelope.startsWith(envelopeStart));
        QVERIFY(QJsonDocument::fromJson(envelope).isObject());
    }

    // Rows for OpenAiService::buildRequest: parameter names in the chat's settings map to the
    // request's snake-case keys.
    void requestParameters_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QByteArray>("expected"); // the body from "temperature" to "frequency_penalty"

        // With no parameters, max_tokens defaults to 500, n to 1, both penalties to 0, and
        // temperature and top_p to null.
        QTest::newRow("all missing")
            << QJsonObject()
            << QByteArray(
                   R"("temperature":null,"top_p":null,"n":1,"stream":true,"stop":null,"max_tokens":500,"presence_penalty":0,"frequency_penalty":0)");
        QTest::newRow("all given")
            << obj(R"({"maxToken":800,"temperature":0.7,"topP":0.9,"n":2,"presencePenalty":0.5,"frequencyPenalty":0.25})")
            << QByteArray(
                   R"("temperature":0.7,"top_p":0.9,"n":2,"stream":true,"stop":null,"max_tokens":800,"presence_penalty":0.5,"frequency_penalty":0.25)");
        // A number given as text, "3", is read as the number 3. Text that is not a number, "x",
        // leaves the default, and 499.6 comes out as max_tokens 500.
        QTest::newRow("other number types still go out")
            << obj(R"({"maxToken":499.6,"temperature":1,"n":"3","presencePenalty":"x"})")
            << QByteArray(
                   R"("temperature":1,"top_p":null,"n":3,"stream":true,"stop":null,"max_tokens":500,"presence_penalty":0,"frequency_penalty":0)");
    }

    void requestParameters()
    {
        QFETCH(QJsonObject, params);
        QFETCH(QByteArray, expected);
        const QByteArray body = OpenAiService::buildRequest({}, params).toRequestBody();
        // Only the middle of the body is compared, so the model and the empty message list do not
        // affect these rows.
        QVERIFY2(body.contains(expected), body.constData());
    }

    // Rows for one streamed chunk: id, created and choices are required, and a choice also needs
    // its index.
    void chunkRecords_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("delta");

        QTest::newRow("content")
            << QByteArray(
                   R"({"id":"a","object":"o","created":1,"choices":[{"index":0,"delta":{"content":"x"}}]})")
            << true << "x";
        // When a chunk has several choices, lastDeltaContent takes the content of the last one.
        QTest::newRow("last choice counts")
            << QByteArray(
                   R"({"id":"a","object":"o","created":1,"choices":[{"index":0,"delta":{"content":"x"}},{"index":1,"delta":{"content":"y"}}]})")
            << true << "y";
        // A choice with no delta, or a delta without content, is still a valid chunk, and its
        // delta text is empty.
        QTest::newRow("no delta")
            << QByteArray(
                   R"({"id":"a","object":"o","created":1,"choices":[{"index":0,"finish_reason":"stop"}]})")
            << true << "";
        QTest::newRow("delta without content")
            << QByteArray(
                   R"({"id":"a","object":"o","created":1,"choices":[{"index":0,"delta":{"role":"assistant"}}]})")
            << true << "";
        QTest::newRow("no choices left")
            << QByteArray(R"({"id":"a","object":"o","created":1,"choices":[]})") << true << "";
        // A usage block with prompt_tokens and total_tokens but no completion_tokens is accepted,
        // while one holding total_tokens alone is refused.
        QTest::newRow("usage without completion tokens")
            << QByteArray(
                   R"({"id":"a","object":"o","created":1,"choices":[],"usage":{"prompt_tokens":3,"total_tokens":5}})")
            << true << "";
        QTest::newRow("missing id") << QByteArray(R"({"object":"o","created":1,"choices":[]})") << false
                                    << "";
        QTest::newRow("missing created")
            << QByteArray(R"({"id":"a","object":"o","choices":[]})") << false << "";
        QTest::newRow("missing choices")
            << QByteArray(R"({"id":"a","object":"o","created":1})") << false << "";
        QTest::newRow("choice without index")
            << QByteArray(R"({"id":"a","object":"o","created":1,"choices":[{"delta":{}}]})") << false << "";
        QTest::newRow("bad usage")
            << QByteArray(R"({"id":"a","object":"o","created":1,"choices":[],"usage":{"total_tokens":5}})")
            << false << "";
    }

    void chunkRecords()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QString, delta);
        // fromJson returns an empty optional for a chunk that lacks a required field; ok states
        // which rows must be refused.
        const auto r = ChatCTResponseSSE::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(bool(r), ok);
        if (r) {
            QCOMPARE(r->lastDeltaContent(), delta);
            // Written back, it reads the same.
            const auto again = ChatCTResponseSSE::fromJson(QJsonDocument::fromJson(r->toJson()).object());
            QVERIFY(again);
            QCOMPARE(again->toJson(), r->toJson());
        }
    }

    // Rows map each error kind, given by its number in ChatStreamError::Kind, plus message and
    // underlying text to the string shown to the user.
    void failureTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("underlying");
        QTest::addColumn<QString>("expected");

        // For kind 2, a message that parses as a JSON object yields its "error" field, and plain
        // text is shown as it is.
        QTest::newRow("141 object") << 2 << R"({"code":141,"error":"Overloaded."})"
                                    << ""
                                    << "Overloaded.";
        QTest::newRow("server text not JSON") << 2 << "plain words"
                                              << ""
                                              << "plain words";
        // Kind 1 joins the prefix, the message and the cause with spaces. An empty cause is
        // written as "null".
        QTest::newRow("transport without cause") << 1 << "No reply within 180 s."
                                                 << ""
                                                 << "Network Error. No reply within 180 s. null";
        QTest::newRow("transport with cause") << 1 << "The connection failed."
                                              << "Connection refused"
                                              << "Network Error. The connection failed. Connection refused";
        QTest::newRow("unreadable with error text") << 4 << "Something went wrong."
                                                    << ""
                                                    << "Something went wrong.";
        // Kind 4 shows the message when there is one, and a fixed fallback text when the message
        // is empty.
        QTest::newRow("unreadable without text") << 4 << ""
                                                 << ""
                                                 << "The reply could not be read.";
        // Kind 3 gives an empty text even when a message is present.
        QTest::newRow("body broke off") << 3 << "The reply broke off."
                                        << ""
                                        << "";
    }

    void failureTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, underlying);
        QFETCH(QString, expected);
        // The three-field brace list builds the error directly, with the integer from the row cast
        // to the Kind enum.
        QCOMPARE(OpenAiService::failureText({ChatStreamError::Kind(kind), message, underlying}), expected);
    }
};

// Runs the tests without creating a GUI application. The moc include that follows is needed
// because the class declares Q_OBJECT within this source file.
QTEST_GUILESS_MAIN(ChatRecordsTest)
#include "test_chat_records.moc"
