// The per-user store under a streamed reply: the UI thread's cost of one write (write plus
// the event-loop turn that schedules and finishes flushes) with 50 and with 5,000 stored
// messages, and the flush rate while 2,000 pieces stream in.

#include <tolven/store/json_store.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using tolven::store::JsonStore;

namespace {

// history spreads the messages over this many configuration keys, and withPiece always edits the
// last one, cfg49.
constexpr int kConfigs = 50;

QJsonObject message(int i, const QString &content)
{
    QJsonObject m;
    m.insert(QStringLiteral("id"), QStringLiteral("m%1").arg(i));
    // Odd indices become assistant messages and even ones user messages, so the roles alternate as
    // in a conversation.
    m.insert(QStringLiteral("role"), i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"));
    m.insert(QStringLiteral("content"), content);
    return m;
}

// The history of kConfigs configurations holding `messages` messages between them.
QJsonObject history(int messages)
{
    QJsonObject h;
    for (int c = 0; c < kConfigs; ++c) {
        QJsonArray list;
        // Messages go round-robin: configuration c takes indices c, c+50, c+100 and so on, so
        // 5,000 messages give each configuration 100 and 50 give each one.
        for (int i = c; i < messages; i += kConfigs)
            list.append(message(i, QStringLiteral("A stored message of moderate length, number %1.").arg(i)));
        // Each configuration ends with an empty message at index messages+c, the slot withPiece
        // later fills with the growing answer.
        list.append(message(messages + c, QString()));
        QJsonObject record;
        record.insert(QStringLiteral("current"), list);
        record.insert(QStringLiteral("archived"), QJsonArray());
        h.insert(QStringLiteral("cfg%1").arg(c), record);
    }
    return h;
}

// What a history recorder hands the store after one more piece of the last configuration's
// answer.
QJsonObject withPiece(const QJsonObject &h, const QString &answer)
{
    // toObject and toArray return copies, so each level is edited and then inserted back from the
    // innermost outward, leaving h unchanged for the next piece.
    QJsonObject out = h;
    const QString key = QStringLiteral("cfg%1").arg(kConfigs - 1);
    QJsonObject record = out.value(key).toObject();
    QJsonArray list = record.value(QStringLiteral("current")).toArray();
    QJsonObject last = list.last().toObject();
    last.insert(QStringLiteral("content"), answer);
    // Replacing rather than appending keeps the list length fixed, so every piece writes a history
    // of the same shape.
    list.replace(list.size() - 1, last);
    record.insert(QStringLiteral("current"), list);
    out.insert(key, record);
    return out;
}

std::unique_ptr<JsonStore> openStore(const QTemporaryDir &dir)
{
    // waitFor blocks until the open coroutine finishes, and the unique_ptr takes ownership of the
    // returned store.
    return std::unique_ptr<JsonStore>(QCoro::waitFor(JsonStore::open(dir.path(), QStringLiteral("bench"))));
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // An unreadable file yields empty bytes, which makes the comparison with the expected JSON
    // fail.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The store's share of a piece: write() and one event-loop turn.
void BM_WritePiece(benchmark::State &state)
{
    QTemporaryDir dir;
    auto store = openStore(dir);
    const QJsonObject base = history(int(state.range(0)));
    store->write(QStringLiteral("messageHistoryRecorder"), base);
    // The full history is flushed before timing, so the loop measures only the pieces.
    QCoro::waitFor(store->flushed());

    QString answer;
    int pieces = 0;
    const int flushesBefore = store->flushCount();
    for (auto _ : state) {
        // Building the answer and the copied history is untimed; only write() and one event-loop
        // turn count.
        state.PauseTiming();
        answer += QStringLiteral("word ");
        const QJsonObject next = withPiece(base, answer);
        state.ResumeTiming();
        store->write(QStringLiteral("messageHistoryRecorder"), next);
        QCoreApplication::processEvents();
        ++pieces;
    }
    // Waiting after the loop lets flushes still pending from the last pieces be counted.
    QCoro::waitFor(store->flushed());
    state.counters["messages"] = double(state.range(0));
    state.counters["flushes"] = store->flushCount() - flushesBefore;
    // kIsRate divides pieces by the timed seconds, which exclude the paused parts.
    state.counters["pieces_per_s"] = benchmark::Counter(pieces, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WritePiece)->Arg(50)->Arg(5000)->Unit(benchmark::kMicrosecond);

// 2,000 pieces, one a millisecond (a fast reply), into a store of 5,000 messages.
void BM_StreamFlushRate(benchmark::State &state)
{
    constexpr int kPieces = 2000;
    for (auto _ : state) {
        QTemporaryDir dir;
        auto store = openStore(dir);
        const QJsonObject base = history(5000);
        store->write(QStringLiteral("messageHistoryRecorder"), base);
        QCoro::waitFor(store->flushed());
        const int flushesBefore = store->flushCount();

        QString answer;
        QJsonObject last;
        QElapsedTimer clock;
        clock.start();
        // uiNs sums only write() plus one turn per piece, not the pacing wait.
        qint64 uiNs = 0;
        for (int i = 0; i < kPieces; ++i) {
            answer += QStringLiteral("w%1 ").arg(i);
            last = withPiece(base, answer);
            QElapsedTimer piece;
            piece.start();
            store->write(QStringLiteral("messageHistoryRecorder"), last);
            QCoreApplication::processEvents();
            uiNs += piece.nsecsElapsed();
            // Piece i finishes no earlier than i+1 ms after start, so 2,000 pieces take at least
            // about 2 s; a slow piece lets later ones follow without waiting.
            while (clock.elapsed() < i + 1) // pace: one piece a millisecond
                QCoreApplication::processEvents();
        }
        // Time and flush count are read before the final wait, so the rates cover only the
        // streaming window.
        const double seconds = clock.nsecsElapsed() / 1e9;
        const int flushes = store->flushCount() - flushesBefore;
        QCoro::waitFor(store->flushed());

        QJsonObject expected;
        expected.insert(QStringLiteral("messageHistoryRecorder"), last);
        // 1 means the file finally holds exactly the last piece's history as compact JSON under
        // its single key.
        const bool identical =
            fileBytes(store->filePath()) == QJsonDocument(expected).toJson(QJsonDocument::Compact);

        state.counters["pieces_per_s"] = kPieces / seconds;
        state.counters["flushes_per_s"] = flushes / seconds;
        state.counters["us_per_piece"] = uiNs / 1e3 / kPieces;
        state.counters["final_file_identical"] = identical ? 1 : 0;
    }
}
// One iteration on wall-clock time, since the work is paced by real milliseconds.
BENCHMARK(BM_StreamFlushRate)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The application object exists before any benchmark, so processEvents has an event loop to
    // run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
