// Streaming a long reply into a chat while the user's store holds many messages: the UI
// thread's cost per piece (parse, model update, store bookkeeping), and how often the store
// goes to disk while the reply streams.
//
//   chat_stream_bench                      both measurements, 50 and 5,000 stored messages
//   chat_stream_bench --benchmark_filter=Paced

#include "chat_sse_parser.h"
#include "chat_window_history_service.h"
#include "gpt_single_chat_controller.h"
#include "history_recorder.h"
#include "sse_event.h"

#include <tolven/store/json_store.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

using namespace tolven;

namespace {

constexpr int kPieces = 2000;
constexpr int kConfigs = 50;
constexpr int kStreamedConfig = 25;
constexpr int kPacedGapUs = 5000; // 200 pieces a second: a fast real reply

QString configKey(int i) { return QStringLiteral("cfg%1").arg(i, 3, 10, QLatin1Char('0')); }

QJsonObject storedMessage(int i)
{
    QJsonObject m;
    m.insert(QStringLiteral("id"),
                            QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
    m.insert(QStringLiteral("role"), i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"));
    m.insert(QStringLiteral("content"),
        QStringLiteral("Message %1: a stored line of ordinary length, with some words, ünïcode and 你好 in it.").arg(i));
    return m;
}

// The user's store: the configuration list and one history record per configuration, the
// stored messages spread evenly, half archived in two sessions, half current.
void fillStore(store::JsonStore *store, int storedMessages)
{
    QJsonArray configs;
    QJsonArray records;
    const int perConfig = std::max(1, storedMessages / kConfigs);
    int n = 0;
    for (int c = 0; c < kConfigs; ++c) {
        SingleChatConfigArgs a;
        a.key = configKey(c);
        a.defaultTitle = QStringLiteral("Chat %1").arg(c);
        a.lastMessageTime = c;
        configs.append(SingleChatConfig(0, QString(), true, QJsonObject(), a).toJson());

        QJsonArray current, first, second;
        for (int i = 0; i < perConfig; ++i) {
            const QJsonObject m = storedMessage(n++);
            if (perConfig == 1 || i >= perConfig / 2)
                current.append(m);
            else if (i < perConfig / 4)
                first.append(m);
            else
                second.append(m);
        }
        QJsonArray history;
        if (!first.isEmpty())
            history.append(first);
        if (!second.isEmpty())
            history.append(second);
        QJsonObject record;
        record.insert(QStringLiteral("configUniqueKey"), configKey(c));
        record.insert(QStringLiteral("historyMessage"), history);
        record.insert(QStringLiteral("message"), current);
        records.append(record);
    }
    store->write(ChatWindowHistoryService::kStoreKey, configs);
    store->write(HistoryRecorder::kStoreKey, records);
}

using tolven::testing::sseEvent;

// The reply body cut the way it arrives: one event per chunk.
QList<QByteArray> replyChunks()
{
    static const QStringList words{
        QStringLiteral("Hello "),  QStringLiteral("stream"), QStringLiteral("ing "),
                                                                            QStringLiteral("wörld, "), QStringLiteral("你好 "),  QStringLiteral("🚀 "),
                                                                                                                                                QStringLiteral("`code` "), QStringLiteral("\n\n- "), QStringLiteral("item ")};
    QList<QByteArray> chunks;
    chunks.reserve(kPieces + 1);
    for (int i = 0; i < kPieces; ++i) {
        chunks << sseEvent(words.at(i % words.size()));
    }
    chunks << "data: [DONE]\n\n";
    return chunks;
}

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<store::JsonStore> store;
    std::unique_ptr<GPTSingleChatController> controller;
    std::unique_ptr<openai::ChatSseParser> parser;
    QString answerId;
    int storedMessages = 0;

    explicit Fixture(int stored) : storedMessages(stored)
    {
        store.reset(QCoro::waitFor(store::JsonStore::open(dir.path(), QStringLiteral("bench"))));
        fillStore(store.get(), stored);
        QCoro::waitFor(store->flushed());
        ChatWindowHistoryService list(store.get());
        list.init();
        controller =
            std::make_unique<GPTSingleChatController>(list.configList()->at(kStreamedConfig), store.get());
        Message user;
        user.setId(newMessageId());
        user.setRole(QStringLiteral("user"));
        user.setContent(QStringLiteral("Tell me a long story."));
        user.setHide(false);
        controller->message()->append(user);
        answerId = controller->message()->at(controller->createAnswer()).id();
        // The same road the text-chat service wires: event, delta, answer by id.
        openai::ChatSseParser::Sink sink;
        sink.event = [this](openai::ChatCTResponseSSE &&e) {
            const QString text = e.lastDeltaContent();
            if (!text.isEmpty())
                controller->lastTextListenCallback(answerId, text);
        };
        parser = std::make_unique<openai::ChatSseParser>(sink);
    }
    ~Fixture()
    {
        controller.reset();
        QCoro::waitFor(store->flushed());
    }

    // What writing every piece in full would leave: the store before the reply with this
    // chat's record rebuilt from the final lists.
    QByteArray expectedFile() const
    {
        QJsonObject all = store->all();
        QJsonArray records = all.value(HistoryRecorder::kStoreKey).toArray();
        for (qsizetype i = 0; i < records.size(); ++i) {
            QJsonObject r = records.at(i).toObject();
            if (r.value(QStringLiteral("configUniqueKey")).toString() != configKey(kStreamedConfig))
                continue;
            r.insert(QStringLiteral("message"), messagesToJson(controller->message()->messages()));
            r.insert(QStringLiteral("historyMessage"),
                                    sessionsToJson(controller->histroyMessage()->sessions()));
            records.replace(i, r);
        }
        all.insert(HistoryRecorder::kStoreKey, records);
        return QJsonDocument(all).toJson(QJsonDocument::Compact);
    }
    bool fileMatches()
    {
        QCoro::waitFor(store->flushed());
        QFile f(store->filePath());
        return f.open(QIODevice::ReadOnly) && f.readAll() == expectedFile();
    }
};

struct Result
{
    double usPerPiece = 0;
    double flushesPerSecond = 0;
    bool fileIdentical = false;
};
std::map<int, Result> g_tight, g_paced;

// Pieces as fast as they can be handled: the UI thread's cost per piece.
void BM_StreamReply(benchmark::State &state)
{
    const int stored = int(state.range(0));
    const QList<QByteArray> chunks = replyChunks();
    double totalUs = 0;
    qint64 pieces = 0;
    bool identical = true;
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f(stored);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (const QByteArray &c : chunks)
            f.parser->feed(c);
        f.parser->finish();
        totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        pieces += kPieces;
        state.PauseTiming();
        identical = identical && f.fileMatches();
        state.ResumeTiming();
    }
    const double us = totalUs / double(pieces);
    state.counters["pieces/s"] = benchmark::Counter(1e6 / us);
    state.counters["us/piece"] = benchmark::Counter(us);
    state.counters["file_identical"] = benchmark::Counter(identical ? 1 : 0);
    g_tight[stored] = {us, 0, identical};
}

// Pieces at the pace of a fast real reply, with the event loop running between them: how
// often the store flushes while the reply streams.
void BM_PacedStream(benchmark::State &state)
{
    const int stored = int(state.range(0));
    const QList<QByteArray> chunks = replyChunks();
    Result r;
    for (auto _ : state) {
        Fixture f(stored);
        const int flushesBefore = f.store->flushCount();
        QElapsedTimer wall;
        wall.start();
        qint64 busyNs = 0;
        for (const QByteArray &c : chunks) {
            QElapsedTimer busy;
            busy.start();
            f.parser->feed(c);
            busyNs += busy.nsecsElapsed();
            const qint64 until = wall.nsecsElapsed() + kPacedGapUs * 1000;
            while (wall.nsecsElapsed() < until)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        f.parser->finish();
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        const int flushes = f.store->flushCount() - flushesBefore;
        r.usPerPiece = double(busyNs) / 1000.0 / kPieces;
        r.flushesPerSecond = flushes / seconds;
        r.fileIdentical = f.fileMatches();
        state.SetIterationTime(seconds);
        state.counters["pieces/s"] = benchmark::Counter(kPieces / seconds);
        state.counters["us/piece"] = benchmark::Counter(r.usPerPiece);
        state.counters["flushes/s"] = benchmark::Counter(r.flushesPerSecond);
        state.counters["file_identical"] = benchmark::Counter(r.fileIdentical ? 1 : 0);
    }
    g_paced[stored] = r;
}

// One piece's cost against the size of the chat it streams into and of the answer so far:
// range(0) messages in the current session, range(1) in the archived session that receives
// the reply after "New Chat" (0: none), range(2) KB of answer in pieces of range(3) bytes.
// The store flushes every kPiecesPerFlush pieces, as often as under a real reply (200 pieces
// a second, a flush at most every 250 ms), each once the last one is written; a flush's start
// on the UI thread is counted with the pieces. Each case is the median of its iterations.
constexpr int kPiecesPerFlush = 50;
std::map<std::string, double> g_shape;

QList<QByteArray> pieceChunks(int totalBytes, int pieceBytes)
{
    QList<QByteArray> chunks;
    const QString text = QString(pieceBytes, QLatin1Char('x'));
    for (int sent = 0; sent < totalBytes; sent += pieceBytes) {
        chunks << sseEvent(text);
    }
    return chunks;
}

MessageList sessionOf(int messages)
{
    MessageList list;
    list.reserve(messages);
    for (int i = 0; i < messages; ++i) {
        Message m = Message::fromJson(storedMessage(i)).value_or(Message());
        m.setId(newMessageId());
        list << m;
    }
    return list;
}

void BM_PieceCost(benchmark::State &state)
{
    const int current = int(state.range(0)), archived = int(state.range(1));
    const int totalBytes = int(state.range(2)) * 1024, pieceBytes = int(state.range(3));
    const QList<QByteArray> chunks = pieceChunks(totalBytes, pieceBytes);
    std::vector<double> perPiece;
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f(50);
        const QString answerId = f.answerId;
        MessageList before = sessionOf(archived > 0 ? archived : current);
        before << f.controller->message()->messages();
        f.controller->message()->setMessages(before);
        if (archived > 0) {
            f.controller->newChat(); // the reply goes on into the archived session
            f.controller->message()->setMessages(sessionOf(current));
        }
        // The setup's changes go with the stream's first flush: its cost is counted too.
        std::vector<QCoro::Task<>> flushes;
        int ended = f.store->flushCount(); // flushes ended; those of the setup have
        QObject::connect(f.store.get(), &store::JsonStore::flushFinished, [&ended] { ++ended; });
        double busyUs = 0;
        state.ResumeTiming();
        for (qsizetype i = 0; i < chunks.size(); ++i) {
            if (i % kPiecesPerFlush == 0) {
                // As between real flushes, the disk thread is done with the last one.
                while (ended < f.store->flushCount())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
            const auto t0 = std::chrono::steady_clock::now();
            f.parser->feed(chunks.at(i));
            if (i % kPiecesPerFlush == 0)
                flushes.push_back(f.store->flushed()); // starts one now; the disk thread writes it
            QCoreApplication::processEvents();
            busyUs +=
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        }
        perPiece.push_back(busyUs / double(chunks.size()));
        state.PauseTiming();
        QCoro::waitFor(f.store->flushed());
        flushes.clear();
        if (f.controller->contentOf(answerId).size() != chunks.size() * pieceBytes)
            state.SkipWithError("the answer did not grow by every piece");
        state.ResumeTiming();
    }
    std::sort(perPiece.begin(), perPiece.end());
    const double us = perPiece.empty() ? 0 : perPiece.at(perPiece.size() / 2);
    state.counters["us/piece"] = benchmark::Counter(us);
    const std::string name = "current " + std::to_string(current) + ", archived " + std::to_string(archived) +
                             ", answer " + std::to_string(totalBytes / 1024) + " KB in " +
                             std::to_string(pieceBytes) + " B pieces";
    g_shape[name] = us;
}

BENCHMARK(BM_StreamReply)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PacedStream)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_PieceCost)
    ->Args({10, 0, 64, 256})    // the baseline: a short chat
    ->Args({10000, 0, 64, 256}) // a current session of 10,000 messages
    ->Args({10, 5000, 64, 256}) // the reply goes on into an archived session of 5,000
    ->Args({10, 0, 5, 4096})    // a 5 KB answer in 4 KB pieces
    ->Args({10, 0, 5120, 4096}) // a 5 MB answer in 4 KB pieces
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bool identical = true;
    for (const auto *results : {&g_tight, &g_paced})
        for (const auto &[stored, r] : *results)
            identical = identical && r.fileIdentical;
    if (g_tight.count(50) && g_tight.count(5000)) {
        const double small = g_tight[50].usPerPiece, big = g_tight[5000].usPerPiece;
        std::printf("per piece: %.2f us with 5000 stored messages, %.2f us with 50 (ratio %.2f; aim: under "
                    "50 us and 2x)\n",
                    big, small, big / small);
    }
    for (const auto &[stored, r] : g_paced)
        std::printf("paced, %d stored messages: %.2f flushes/s (aim: at most 4), %.2f us per piece\n", stored,
                    r.flushesPerSecond, r.usPerPiece);
    for (const auto &[name, us] : g_shape)
        std::printf("%s: %.2f us per piece\n", name.c_str(), us);
    const auto shape = [](const char *name) {
        const auto it = g_shape.find(name);
        return it == g_shape.end() ? 0.0 : it->second;
    };
    if (const double small = shape("current 10, archived 0, answer 64 KB in 256 B pieces"),
        big = shape("current 10000, archived 0, answer 64 KB in 256 B pieces");
        small > 0 && big > 0)
        std::printf("per piece, current session of 10,000 against 10: ratio %.2f (aim: within 2x)\n",
                    big / small);
    std::printf("final file identical to writing every piece: %s\n", identical ? "yes" : "NO");
    return identical ? 0 : 1;
}
