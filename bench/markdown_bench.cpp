// The message view's engine on the UI thread: the cost of one streamed piece of a reply
// (Markdown parse of the unfinished tail, block model update, code highlighting), for a
// 2,000-piece reply of Markdown with code, from 1K to 20K characters, in plain ASCII and in
// Chinese with emoji. The cost should stay flat as the reply grows, also when the reply is one
// long block (a code block, a list, a table, a quote, a paragraph of many lines or of one, a
// table too wide to be one) or holds a line that only looks like a link reference
// definition; those shapes stream in 5-character pieces.
//
// Hostile replies (nesting thousands deep, a table header hundreds of columns wide over
// thousands of short lines), each at 1x, 2x and 4x its size: one parse should cost twice as
// much at twice the size, not four times.
//
//   markdown_bench                      all cases; prints µs per piece (median, worst)
//   markdown_bench --benchmark_filter=Shape     the one-block shapes (median, last quarter)
//   markdown_bench --benchmark_filter=Hostile   the hostile replies only

#include "reply_shapes.h"

#include <tolven/markdown/block_model.h>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tolven::markdown;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPieces = 2000;

// The thread's own CPU time: on a busy machine wall time also counts other processes' turns.
double threadCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// One section of a typical answer; sections repeat until the reply is long enough.
QString section(int n, bool wide)
{
    const QString words = wide ? QStringLiteral("这是一个关于猫咪的回答 😀🐱，包含中文与表情 ")
                               : QStringLiteral("This is an answer about cats, with some words ");
    QString s;
    s += QStringLiteral("## Part %1 %2\n\n").arg(n).arg(wide ? QStringLiteral("标题")
                                                             : QStringLiteral("heading"));
    s += words + QStringLiteral("**bold** and `inline code` and #tag%1 ").arg(n) + words +
                                QStringLiteral("[a link](http://e.example/%1).\n\n").arg(n);
    s += QStringLiteral("1. first %1\n2. second %1\n   - nested %1\n3. third\n\n").arg(words);
    s += QStringLiteral("```cpp\n#include <vector>\n// %1\nint sum(const std::vector<int> &v) {\n    int s = 0;\n"
                        "    for (int x : v) s += x; /* add */\n    return s;\n}\n```\n\n")
            .arg(words);
    if (n % 3 == 0)
        s += QStringLiteral("| name | value |\n|---|--:|\n| %1 | %2 |\n| b | `c` |\n\n").arg(words).arg(n);
    return s;
}

QString reply(int length, bool wide)
{
    QString text;
    for (int n = 1; text.size() < length; ++n)
        text += section(n, wide);
    text.truncate(length);
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

// The reply cut into 2,000 pieces (no character split; empty pieces left out).
QStringList pieces(const QString &text)
{
    QStringList out;
    qsizetype from = 0;
    for (int i = 1; i <= kPieces; ++i) {
        qsizetype to = text.size() * i / kPieces;
        if (to < text.size() && to > 0 && text.at(to - 1).isHighSurrogate())
            ++to;
        if (to > from)
            out.append(text.mid(from, to - from));
        from = std::max(from, to);
    }
    return out;
}

// Streams parts into a new model per iteration; prints and records the cost per piece, also
// over the last quarter of the pieces, where the reply is longest.
void streamPieces(benchmark::State &state, const QStringList &parts, const char *label)
{
    std::vector<double> us, cpu, lastQuarter;
    us.reserve(size_t(parts.size()) * 4);
    cpu.reserve(size_t(parts.size()) * 4);
    QElapsedTimer timer;
    for (auto _ : state) {
        MarkdownBlockModel model;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const double cpuStart = threadCpuUs();
            timer.start();
            model.appendText(parts.at(i));
            us.push_back(double(timer.nsecsElapsed()) / 1000.0);
            cpu.push_back(threadCpuUs() - cpuStart);
            if (i >= parts.size() * 3 / 4)
                lastQuarter.push_back(cpu.back());
        }
        benchmark::DoNotOptimize(model.rowCount());
    }
    std::sort(us.begin(), us.end());
    std::sort(cpu.begin(), cpu.end());
    std::sort(lastQuarter.begin(), lastQuarter.end());
    const double median = us[us.size() / 2];
    const double worst = us.back();
    state.counters["pieces"] = double(parts.size());
    state.counters["us_median"] = median;
    state.counters["us_p99"] = us[us.size() * 99 / 100];
    state.counters["us_worst"] = worst;
    state.counters["cpu_us_worst"] = cpu.back();
    state.counters["cpu_us_last_quarter"] = lastQuarter[lastQuarter.size() / 2];
    std::printf("%s %5lld pieces: %7.1f us/piece median, %8.1f us worst (wall); "
                "%7.1f us median, %7.1f us p99, %8.1f us worst, %7.1f us last quarter (median) "
                "(thread CPU)\n",
                label, static_cast<long long>(parts.size()), median, worst, cpu[cpu.size() / 2],
                cpu[cpu.size() * 99 / 100], cpu.back(), lastQuarter[lastQuarter.size() / 2]);
}

void BM_StreamReply(benchmark::State &state)
{
    const int length = int(state.range(0));
    const bool wide = state.range(1) != 0;
    const QStringList parts = pieces(reply(length, wide));
    {
        // source-highlight reads a language's definition once per process (printed apart).
        static bool loaded = false;
        QElapsedTimer timer;
        timer.start();
        MarkdownBlockModel warm;
        warm.setText(section(3, wide));
        if (!loaded)
            std::printf("first code block (loads the language definition): %.1f ms\n",
                        double(timer.nsecsElapsed()) / 1e6);
        loaded = true;
    }
    const QByteArray label = QStringLiteral("reply %1 chars %2").arg(length, 6).arg(wide ? u"Chinese+emoji"_s : u"ASCII"_s, -13).toUtf8();
    streamPieces(state, parts, label.constData());
}

enum Hostile { WideTable, Quotes, Bullets, Numbers, Emphasis };
const char *const kHostileNames[] = {"wide table", "quotes", "bullets", "numbers", "emphasis"};

// Each at scale 1 is about the size that overflowed the stack or took seconds.
QString hostile(int kind, int scale)
{
    switch (kind) {
    case WideTable: // 300 columns over 3,000 short lines (7 KB); both grow with the scale
        return u'|' + u"h|"_s.repeated(300 * scale) + u'\n' + u'|' + u"-|"_s.repeated(300 * scale) + u'\n' +
               u"x\n"_s.repeated(3000 * scale);
    case Quotes:
        return QString(15000 * scale, u'>') + u" a"_s;
    case Bullets:
        return u"- "_s.repeated(20000 * scale) + u'a';
    case Numbers:
        return u"1. "_s.repeated(15000 * scale) + u'a';
    default:
        return u"*a "_s.repeated(20000 * scale) + u'b' + QString(20000 * scale, u'*');
    }
}

// One parse of the whole text into the model, as when a stored message is shown.
void BM_HostileReply(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const int scale = int(state.range(1));
    const QString text = hostile(kind, scale);
    int rows = 0;
    double ms = 0;
    for (auto _ : state) {
        const double start = threadCpuUs();
        MarkdownBlockModel model;
        model.setText(text);
        rows = model.rowCount();
        ms = (threadCpuUs() - start) / 1000.0;
    }
    state.counters["chars"] = double(text.size());
    state.counters["rows"] = rows;
    std::printf("%-10s x%d %7lld chars: %5d rows, %8.1f ms (thread CPU)\n", kHostileNames[kind], scale,
                static_cast<long long>(text.size()), rows, ms);
}

// The wide table streamed in 2,000 pieces: each piece parses the unfinished tail again.
void BM_HostileStream(benchmark::State &state)
{
    streamPieces(state, pieces(hostile(WideTable, 1)), "wide table streamed      ");
}

// Replies that are one long block, streamed in pieces of this many characters.
constexpr int kShapeLength = 20000;
constexpr int kShapePiece = 5;

QStringList piecesOf(const QString &text, int size)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); i += size)
        out.append(text.mid(i, size));
    return out;
}

void BM_StreamShape(benchmark::State &state)
{
    const auto shape = tolven::bench::Shape(state.range(0));
    // The case names as the message view benchmark prints them, without its leading ", ".
    const QLatin1String name(shape == tolven::bench::Shape::Mixed ? "mixed"
                                                                  : tolven::bench::shapeName(shape) + 2);
    const QByteArray label =
        QStringLiteral("%1 %2 chars by %3").arg(name, -24).arg(kShapeLength).arg(kShapePiece).toUtf8();
    streamPieces(state, piecesOf(tolven::bench::shapedReply(kShapeLength, shape), kShapePiece),
                 label.constData());
}

} // namespace

BENCHMARK(BM_StreamReply)
    ->ArgsProduct({{1000, 5000, 20000}, {0, 1}})
    ->ArgNames({"chars", "wide"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_HostileReply)
    ->ArgsProduct({{WideTable, Quotes, Bullets, Numbers, Emphasis}, {1, 2, 4}})
    ->ArgNames({"kind", "scale"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_HostileStream)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_StreamShape)
    ->DenseRange(0, int(tolven::bench::Shape::ParagraphLine))
    ->ArgName("shape")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
