// The message view on screen: the chat window (SingleChatWindowView: its message list of
// OneMessageWidget rows over ChatTimelineModel) in a window that renders real frames, while a
// reply streams into its last message at the pace of a fast real reply. Measured per piece:
// the UI thread's CPU time (model update, Markdown parse and highlight, polish, layout, and
// the render where the render loop draws on this thread), the render thread's, and all the
// process's threads together; the frames the user sees: frames a second and the gaps between
// two swaps (a frame that starts late widens its gap); each frame's time from its start on
// the UI thread to its swap; and the process's memory with the 1,000-message chat shown.
// Each case runs three times; the table gives the medians. The render loop and its pacing
// are the program's own (threaded with OpenGL here, and for the software backend);
// QSG_RENDER_LOOP=basic puts every render on the UI thread.
//
// Needs a display: tools/message_view_bench.sh runs it under Xvfb with OpenGL and with Qt's
// software backend.

#include "gpt_single_chat_controller.h"
#include "main.h"
#include "message_markdown.h"
#include "reply_shapes.h"
#include "service_registry.h"
#include "single_chat_window.h"
#include "test_env.h"
#include "web_image_provider.h"
#include "window_freamwork_controller.h"

#include <tolven/core/graphics.h>
#include <tolven/core/settings.h>
#include <tolven/core/window_teardown.h>
#include <tolven/store/json_store.h>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <utility>

using namespace tolven;
using namespace tolven::bench;

namespace {

constexpr int kPaceUs = 5000;   // 200 pieces a second
constexpr int kPieceChars = 10; // a 20K-character reply in 2,000 pieces
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr double kLongGapMs = 25.0; // a gap between two swaps the eye sees as a stutter
constexpr int kRepetitions = 3;

// ---------------------------------------------------------------- texts

// The reply cut into pieces of about kPieceChars, never inside a surrogate pair.
QStringList piecesOf(const QString &text)
{
    QStringList pieces;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype n = std::min<qsizetype>(kPieceChars, text.size() - at);
        if (at + n < text.size() && text.at(at + n - 1).isHighSurrogate())
            ++n;
        pieces << text.mid(at, n);
        at += n;
    }
    return pieces;
}

Message message(const QString &role, const QString &content)
{
    Message m;
    m.setId(newMessageId());
    m.setRole(role);
    m.setContent(content);
    return m;
}

// ---------------------------------------------------------------- measuring

qint64 cpuNs(clockid_t clock)
{
    timespec t{};
    if (clock_gettime(clock, &t) != 0)
        return 0;
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

qint64 threadCpuNs() { return cpuNs(CLOCK_THREAD_CPUTIME_ID); }

// Every thread of the process, also those that have ended.
qint64 processCpuNs() { return cpuNs(CLOCK_PROCESS_CPUTIME_ID); }

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Memory
{
    double rssMiB = 0, pssMiB = 0;
};

Memory memoryNow()
{
    Memory m;
    QFile f(QStringLiteral("/proc/self/smaps_rollup"));
    if (!f.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        if (parts.at(0) == "Rss:")
            m.rssMiB = parts.at(1).toDouble() / 1024.0;
        else if (parts.at(0) == "Pss:")
            m.pssMiB = parts.at(1).toDouble() / 1024.0;
    }
    return m;
}

struct Figures
{
    int pieces = 0;
    double piecesPerSecond = 0;
    double meanUs = 0, medianUs = 0, worstUs = 0;
    double drawUs = 0;    // of meanUs, the drawing of frames on the UI thread (QSG_RENDER_LOOP=basic)
    double busyShare = 0; // of the UI thread while the reply streams
    double allUs = 0;     // all threads of the process, per piece
    double renderUs = -1; // the render thread, per piece (-1: frames drawn on the UI thread)
    int frames = 0;
    double fps = 0;
    double longestFrameMs = 0; // from the frame's start on the UI thread to its swap
    int framesOver = 0;
    double gapMedianMs = 0, longestGapMs = 0; // between two swaps while the reply streams
    int gapsOver = 0;
    int parses = 0; // Markdown parses of the streamed message
    Memory memory;
};
std::map<std::string, std::vector<Figures>> g_results;

// ---------------------------------------------------------------- the screen

// A store, the window controller with one text chat, and its chat window on screen.
struct Screen
{
    QTemporaryDir dir;
    std::unique_ptr<store::JsonStore> store;
    SingleChatWindow *chat = nullptr;
    QQuickView view;
    QQuickItem *root = nullptr;
    // The render thread's CPU clock, when frames are drawn on a thread of their own.
    std::optional<clockid_t> renderClock;

    explicit Screen(int earlier)
    {
        store.reset(QCoro::waitFor(store::JsonStore::open(dir.path(), QStringLiteral("bench"))));
        auto *windows = putService(new WindowFreamworkController(store.get()));
        SingleChatConfigArgs a;
        a.key = QStringLiteral("bench");
        a.defaultTitle = QStringLiteral("Bench");
        chat =
            windows->createWindowFromConfig(SingleChatConfig::create(0, QString(), true, QJsonObject(), a));
        MessageList messages;
        for (int i = 0; i < earlier; ++i)
            messages << (i % 2 ? message(QStringLiteral("assistant"), earlierAnswer(i))
                               : message(QStringLiteral("user"), QStringLiteral("Question %1: how does it work?").arg(i)));
        messages << message(QStringLiteral("user"), QStringLiteral("Tell me a long story."));
        chat->controller()->message()->setMessages(messages);

        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        WebImageProvider::install(view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 800);
        QQmlComponent component(view.engine());
        component.setData("import window_freamwork\nSingleChatWindowView {}", QUrl());
        root = qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("window"), QVariant::fromValue(chat)}}));
        if (!root)
            qFatal("the chat window did not load: %s", qPrintable(component.errorString()));
        root->setParentItem(view.contentItem());
        root->setSize(view.size());
        QObject::connect(&view, &QQuickWindow::widthChanged, root, [this] { root->setSize(view.size()); });
        QObject::connect(&view, &QQuickWindow::heightChanged, root, [this] { root->setSize(view.size()); });
        QObject::connect(
            &view, &QQuickWindow::frameSwapped, &view,
            [this] {
                clockid_t clock{};
                if (!renderClock && QThread::currentThread() != qApp->thread() &&
                    pthread_getcpuclockid(pthread_self(), &clock) == 0)
                    renderClock = clock;
            },
            Qt::DirectConnection);
        view.show();
        settle();
    }
    ~Screen()
    {
        hideBeforeDestroying(view);
        delete root;
        ServiceRegistry::instance().reset();
        QCoro::waitFor(store->flushed());
    }

    GPTSingleChatController *controller() const
    {
        return static_cast<GPTSingleChatController *>(chat->controller());
    }

    // Lets the window lay out and draw until it is quiet.
    void settle()
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // The Markdown model with the most parses: the streamed message.
    int parsesOfStreamed() const
    {
        int most = 0;
        QList<QQuickItem *> items{view.contentItem()};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeLast();
            items << item->childItems();
            for (QObject *child : item->children())
                if (auto *md = qobject_cast<MessageMarkdown *>(child))
                    most = std::max(most, md->applyCount());
        }
        return most;
    }

    // Streams pieces into the answer at the pace; newChatAfter >= 0 presses "New Chat" after
    // that many pieces (the rest goes into the archived answer).
    Figures stream(const QStringList &pieces, int newChatAfter = -1)
    {
        GPTSingleChatController *c = controller();
        const QString answerId = c->message()->at(c->createAnswer()).id();
        settle();

        // The UI thread's own CPU clock, which stands still while it waits: the cost of a
        // piece is the CPU time until the next piece arrives. A frame starts when the UI
        // thread has run its animations (then it polishes and hands the scene over) and ends
        // at its swap, on the render thread when there is one: its time is the wall time
        // between. The hand-over (beforeSynchronizing, while the UI thread waits) ties a swap
        // to its frame's start.
        QElapsedTimer wall;
        wall.start();
        std::vector<qint64> cpuAtPiece;
        std::vector<double> frameMs;
        std::vector<qint64> swaps;
        std::mutex frameLock;
        std::atomic<qint64> animated{0}, syncedStart{0};
        cpuAtPiece.reserve(pieces.size() + 1);
        const qint64 renderCpuStart = renderClock ? cpuNs(*renderClock) : 0;
        const qint64 start = wall.nsecsElapsed();
        const qint64 cpuStart = threadCpuNs();
        const qint64 processStart = processCpuNs();
        const auto animatedHook = QObject::connect(
            &view, &QQuickWindow::afterAnimating, &view, [&] { animated = wall.nsecsElapsed(); },
            Qt::DirectConnection);
        const auto syncHook = QObject::connect(
            &view, &QQuickWindow::beforeSynchronizing, &view, [&] { syncedStart = animated.load(); },
            Qt::DirectConnection);
        // Drawing done on the UI thread (QSG_RENDER_LOOP=basic draws there; a render thread
        // draws elsewhere and its time is not the UI thread's).
        qint64 drawNs = 0, drawStart = 0;
        const auto drawsHere = [] { return QThread::currentThread() == qApp->thread(); };
        const auto beforeDrawHook = QObject::connect(
            &view, &QQuickWindow::beforeRendering, &view,
            [&] {
                if (drawsHere())
                    drawStart = threadCpuNs();
            },
            Qt::DirectConnection);
        const auto afterDrawHook = QObject::connect(
            &view, &QQuickWindow::afterRendering, &view,
            [&] {
                if (drawsHere() && drawStart > 0)
                    drawNs += threadCpuNs() - drawStart;
            },
            Qt::DirectConnection);
        const auto swapHook = QObject::connect(
            &view, &QQuickWindow::frameSwapped, &view,
            [&] {
                const qint64 now = wall.nsecsElapsed();
                const std::lock_guard<std::mutex> hold(frameLock);
                frameMs.push_back(double(now - syncedStart.load()) / 1e6);
                swaps.push_back(now);
            },
            Qt::DirectConnection);

        QEventLoop loop;
        QTimer pace;
        pace.setSingleShot(true);
        pace.setTimerType(Qt::PreciseTimer);
        int next = 0;
        qint64 lastPiece = start;
        // Every piece whose time has come arrives, as bytes arriving together from the network.
        QObject::connect(&pace, &QTimer::timeout, &loop, [&] {
            const qint64 now = wall.nsecsElapsed();
            while (next < pieces.size() && start + qint64(next) * kPaceUs * 1000 <= now) {
                cpuAtPiece.push_back(threadCpuNs());
                c->lastTextListenCallback(answerId, pieces.at(next));
                if (++next == newChatAfter)
                    chat->newChat();
            }
            if (next == pieces.size()) {
                lastPiece = wall.nsecsElapsed();
                cpuAtPiece.push_back(threadCpuNs());
                // One more frame for the last piece.
                QTimer::singleShot(100, &loop, &QEventLoop::quit);
                return;
            }
            const qint64 due = start + qint64(next) * kPaceUs * 1000 - wall.nsecsElapsed();
            // Rounded up: a zero timer would spin until then and count as the thread's work.
            pace.start(int(std::max<qint64>(1, (due + 999999) / 1000000)));
        });
        pace.start(0);
        loop.exec();
        const qint64 cpuTotal = threadCpuNs() - cpuStart;
        const qint64 processTotal = processCpuNs() - processStart;
        const qint64 wallTotal = wall.nsecsElapsed() - start;
        // Read while the render thread still runs (the window is still shown).
        const qint64 renderTotal = renderClock ? cpuNs(*renderClock) - renderCpuStart : -1;
        QObject::disconnect(swapHook);
        QObject::disconnect(beforeDrawHook);
        QObject::disconnect(afterDrawHook);
        QObject::disconnect(syncHook);
        QObject::disconnect(animatedHook);
        const std::lock_guard<std::mutex> hold(frameLock);

        Figures f;
        f.pieces = int(pieces.size());
        f.piecesPerSecond = f.pieces / (double(lastPiece - start) / 1e9 + kPaceUs / 1e6);
        std::vector<double> per;
        for (size_t i = 0; i + 1 < cpuAtPiece.size(); ++i)
            per.push_back(double(cpuAtPiece[i + 1] - cpuAtPiece[i]) / 1e3);
        f.meanUs = double(cpuTotal) / 1e3 / f.pieces;
        f.drawUs = double(drawNs) / 1e3 / f.pieces;
        f.busyShare = double(cpuTotal) / double(wallTotal);
        f.allUs = double(processTotal) / 1e3 / f.pieces;
        f.renderUs = renderTotal >= 0 ? double(renderTotal) / 1e3 / f.pieces : -1;
        for (double ms : frameMs) {
            f.longestFrameMs = std::max(f.longestFrameMs, ms);
            f.framesOver += ms > kFrameBudgetMs ? 1 : 0;
        }
        if (!per.empty()) {
            std::sort(per.begin(), per.end());
            f.medianUs = per[per.size() / 2];
            f.worstUs = per.back();
        }
        f.frames = int(frameMs.size());
        f.fps = f.frames / (double(wallTotal) / 1e9);
        // The gaps from the first piece to the last one's frame: the first gap starts at the
        // stream's start, so a late first frame counts too.
        std::vector<double> gaps;
        for (size_t i = 0; i < swaps.size() && (i == 0 || swaps[i - 1] < lastPiece); ++i)
            gaps.push_back(double(swaps[i] - (i == 0 ? start : swaps[i - 1])) / 1e6);
        for (double ms : gaps) {
            f.longestGapMs = std::max(f.longestGapMs, ms);
            f.gapsOver += ms > kLongGapMs ? 1 : 0;
        }
        f.gapMedianMs = median(gaps);
        f.parses = parsesOfStreamed();
        f.memory = memoryNow();

        const QString content = c->contentOf(answerId);
        if (content != pieces.join(QString()))
            qFatal("the answer did not receive every piece (%lld of %lld characters)", qint64(content.size()),
                   qint64(pieces.join(QString()).size()));
        return f;
    }
};

// Each figure's median over the runs of a case.
Figures medianOf(const std::vector<Figures> &runs)
{
    const auto of = [&runs](auto field) {
        std::vector<double> v;
        for (const Figures &f : runs)
            v.push_back(double(std::invoke(field, f)));
        return median(v);
    };
    Figures m;
    m.pieces = int(of(&Figures::pieces));
    m.piecesPerSecond = of(&Figures::piecesPerSecond);
    m.meanUs = of(&Figures::meanUs);
    m.medianUs = of(&Figures::medianUs);
    m.worstUs = of(&Figures::worstUs);
    m.drawUs = of(&Figures::drawUs);
    m.busyShare = of(&Figures::busyShare);
    m.allUs = of(&Figures::allUs);
    m.renderUs = of(&Figures::renderUs);
    m.frames = int(of(&Figures::frames));
    m.fps = of(&Figures::fps);
    m.longestFrameMs = of(&Figures::longestFrameMs);
    m.framesOver = int(of(&Figures::framesOver));
    m.gapMedianMs = of(&Figures::gapMedianMs);
    m.longestGapMs = of(&Figures::longestGapMs);
    m.gapsOver = int(of(&Figures::gapsOver));
    m.parses = int(of(&Figures::parses));
    // The first run's: later runs find what the earlier ones left behind.
    m.memory = runs.empty() ? Memory{} : runs.front().memory;
    return m;
}

void report(benchmark::State &state, const std::string &name, const Figures &f)
{
    state.SetIterationTime(f.pieces / std::max(1.0, f.piecesPerSecond));
    state.counters["pieces/s"] = f.piecesPerSecond;
    state.counters["us/piece"] = f.meanUs;
    state.counters["us_median"] = f.medianUs;
    state.counters["us_drawing"] = f.drawUs;
    state.counters["us_worst"] = f.worstUs;
    state.counters["ui_busy_share"] = f.busyShare;
    state.counters["frame_max_ms"] = f.longestFrameMs;
    state.counters["frames"] = f.frames;
    state.counters["frames>16.7ms"] = f.framesOver;
    state.counters["all_threads_us/piece"] = f.allUs;
    state.counters["render_us/piece"] = f.renderUs;
    state.counters["fps"] = f.fps;
    state.counters["gap_median_ms"] = f.gapMedianMs;
    state.counters["gap_max_ms"] = f.longestGapMs;
    state.counters["gaps>25ms"] = f.gapsOver;
    state.counters["parses"] = f.parses;
    state.counters["RSS_MiB"] = f.memory.rssMiB;
    state.counters["PSS_MiB"] = f.memory.pssMiB;
    g_results[name].push_back(f);
}

// range(0) earlier messages; range(1) reply characters; range(2): the reply's Shape;
// range(3): pieces before "New Chat" (-1: none).
void BM_StreamIntoView(benchmark::State &state)
{
    const int earlier = int(state.range(0)), chars = int(state.range(1));
    const auto shape = Shape(state.range(2));
    const int newChatAfter = int(state.range(3));
    const QStringList pieces = piecesOf(shapedReply(chars, shape));
    std::string name = std::to_string(earlier) + " earlier, " + std::to_string(chars / 1000) + "K reply" +
                       shapeName(shape) + (newChatAfter >= 0 ? ", into archived after New Chat" : "");
    for (auto _ : state) {
        Screen screen(earlier);
        const Memory shown = memoryNow();
        Figures f = screen.stream(pieces, newChatAfter);
        // MESSAGE_VIEW_BENCH_SHOT=FILE.png keeps a picture of the window after the reply.
        if (const QString shot = qEnvironmentVariable("MESSAGE_VIEW_BENCH_SHOT"); !shot.isEmpty())
            screen.view.grabWindow().save(
                QString(shot).replace(QStringLiteral(".png"), QStringLiteral("-%1.png").arg(state.range(0))));
        if (earlier >= 1000) {
            // The chat as shown before the reply, and after it.
            std::printf("memory with the %d-message chat shown: RSS %.1f MiB, PSS %.1f MiB (after the reply: "
                        "RSS %.1f, PSS %.1f)\n",
                        earlier, shown.rssMiB, shown.pssMiB, f.memory.rssMiB, f.memory.pssMiB);
            f.memory = shown;
        }
        report(state, name, f);
    }
}

// The 1,000-message chat first: its memory is taken as the program would have it on opening
// that chat, not after the other cases' long replies.
BENCHMARK(BM_StreamIntoView)
    ->Args({1000, 20000, 0, -1})
    ->Args({50, 20000, 0, -1})
    ->Args({200, 20000, 0, -1})
    ->Args({200, 1000, 0, -1})
    ->Args({200, 20000, 1, -1})
    ->Args({200, 20000, 0, 200})
    ->Args({200, 20000, int(Shape::Code), -1})
    ->Args({200, 20000, int(Shape::List), -1})
    ->Args({200, 20000, int(Shape::Table), -1})
    ->Args({200, 20000, int(Shape::Quote), -1})
    ->Args({200, 20000, int(Shape::Note), -1})
    ->Args({200, 20000, int(Shape::Paragraph), -1})
    ->Args({200, 20000, int(Shape::WideTable), -1})
    ->Args({200, 20000, int(Shape::ParagraphLine), -1})
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->DisplayAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

QString backendName(QQuickView &view)
{
    switch (view.rendererInterface()->graphicsApi()) {
    case QSGRendererInterface::Software:
        return QStringLiteral("software");
    case QSGRendererInterface::OpenGL:
        return QStringLiteral("OpenGL");
    default:
        return QStringLiteral("other");
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The program's own pacing: no QT_QPA_UPDATE_IDLE_TIME of its own.
    prepareGraphicsEnvironment(); // as the program does
    QGuiApplication app(argc, argv);
    test::TestEnv env(/*virtualClock=*/false);
    {
        const DeploymentSettings s = test::TestEnv::offlineSettings();
        QJsonObject o;
        for (const QString &k : DeploymentSettings::keys())
            o.insert(k, s.value(k));
        const QString path = env.home() + QStringLiteral("/config.json");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson()) < 0)
            qFatal("cannot write the settings");
        f.close();
        QString error;
        if (!prepareProcess({QStringLiteral("message_view_bench"), QStringLiteral("--config"), path}, &error))
            qFatal("settings: %s", qPrintable(error));
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        QQuickView probe;
        std::atomic<bool> swapped{false}, onUiThread{false};
        QObject::connect(
            &probe, &QQuickWindow::frameSwapped, &probe,
            [&] {
                onUiThread = QThread::currentThread() == qApp->thread();
                swapped = true;
            },
            Qt::DirectConnection);
        QQmlComponent something(probe.engine());
        something.setData("import QtQuick\nRectangle { width: 50; height: 50; color: \"gray\" }", QUrl());
        std::unique_ptr<QQuickItem> shown(qobject_cast<QQuickItem *>(something.create()));
        if (shown)
            shown->setParentItem(probe.contentItem());
        probe.resize(100, 100);
        probe.show();
        QElapsedTimer t;
        t.start();
        while (!swapped && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::printf("scene graph: %s, frames drawn on %s, platform %s, QT_QPA_UPDATE_IDLE_TIME %s\n",
                    qPrintable(backendName(probe)),
                    !swapped     ? "(no frame seen)"
                    : onUiThread ? "the UI thread"
                                 : "a render thread",
                    qPrintable(QGuiApplication::platformName()),
                    qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")
                        ? qgetenv("QT_QPA_UPDATE_IDLE_TIME").constData()
                        : "unset");
        hideBeforeDestroying(probe);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::map<std::string, Figures> medians;
    for (const auto &[name, runs] : g_results)
        medians[name] = medianOf(runs);
    std::printf(
        "\nMedians of %d runs. CPU time per piece: the UI thread (mean, median, worst; of the mean, the "
        "drawing of frames when the UI thread draws them; its busy share), the render thread, all threads "
        "of the process. Frames: count, frames a second, the gaps between two swaps while the reply "
        "streams (median, longest, over 25 ms), the longest frame from its start on the UI thread to its "
        "swap and frames over 16.7 ms so timed\n",
        kRepetitions);
    std::printf("%-54s %8s | %7s %7s %6s %7s %5s | %7s %7s | %6s %5s %6s %6s %4s | %7s %5s | %6s\n", "case",
                "pieces/s", "UI us", "median", "worst", "drawing", "busy", "render", "all", "frames", "fps",
                "gap md", "gap mx", ">25", "frm max", ">16.7", "parses");
    for (const auto &[name, f] : medians)
        std::printf(
            "%-54s %8.0f | %7.1f %7.1f %6.0f %7.1f %4.0f%% | %7s %7.1f | %6d %5.1f %6.1f %6.1f %4d | %7.1f "
            "%5d | %6d\n",
            name.c_str(), f.piecesPerSecond, f.meanUs, f.medianUs, f.worstUs, f.drawUs, 100 * f.busyShare,
            f.renderUs < 0 ? "-" : QByteArray::number(f.renderUs, 'f', 1).constData(), f.allUs, f.frames,
            f.fps, f.gapMedianMs, f.longestGapMs, f.gapsOver, f.longestFrameMs, f.framesOver, f.parses);
    auto ratio = [&medians](const std::string &a, const std::string &b) {
        const auto ia = medians.find(a), ib = medians.find(b);
        if (ia == medians.end() || ib == medians.end() || ib->second.meanUs <= 0)
            return;
        std::printf("UI us/piece %s vs %s: %.2fx (aim: within 2x)\n", a.c_str(), b.c_str(),
                    ia->second.meanUs / ib->second.meanUs);
    };
    ratio("1000 earlier, 20K reply", "50 earlier, 20K reply");
    ratio("200 earlier, 20K reply", "200 earlier, 1K reply");
    ratio("200 earlier, 20K reply, Chinese+emoji", "200 earlier, 20K reply");
    ratio("200 earlier, 20K reply, into archived after New Chat", "200 earlier, 20K reply");
    for (Shape shape : {Shape::Code, Shape::List, Shape::Table, Shape::Quote, Shape::Note, Shape::Paragraph,
                        Shape::WideTable, Shape::ParagraphLine})
        ratio(std::string("200 earlier, 20K reply") + shapeName(shape), "200 earlier, 20K reply");
    if (const auto it = medians.find("1000 earlier, 20K reply"); it != medians.end())
        std::printf(
            "1000-message chat shown: RSS %.1f MiB, PSS %.1f MiB (aim with the software backend: PSS under "
            "100 MiB)\n",
            it->second.memory.rssMiB, it->second.memory.pssMiB);
    std::printf("aims (software backend): UI thread under 500 us and all threads under 700 us per piece, no "
                "gap between two swaps over 25 ms\n");
    return 0;
}
