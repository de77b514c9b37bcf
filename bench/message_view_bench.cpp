// The message view on screen: the chat window (SingleChatWindowView: its message list of
// OneMessageWidget rows over ChatTimelineModel) in a window that renders real frames, while a
// reply streams into its last message at the pace of a fast real reply. Measured: the UI
// thread's CPU time per piece (model update, Markdown parse and highlight, polish, layout,
// and the render where the render loop draws on this thread), each frame's time from its
// start on the UI thread (animations, polish) to its swap, and the process's memory with the
// 1,000-message chat shown. The render loop is the one the program picks (threaded with
// OpenGL here, and for the software backend); QSG_RENDER_LOOP=basic puts every render on the
// UI thread.
//
// Needs a display: tools/message_view_bench.sh runs it under Xvfb with OpenGL and with Qt's
// software backend.

#include "main.h"
#include "modules/ai_service/openai/gpt_single_chat_controller.h"
#include "modules/message_markdown_render/message_markdown.h"
#include "modules/message_markdown_render/web_image_provider.h"
#include "modules/window_freamwork/single_chat_window.h"
#include "modules/window_freamwork/window_freamwork_controller.h"
#include "reply_shapes.h"
#include "services/service_registry.h"
#include "test_env.h"

#include <tolven/core/graphics.h>
#include <tolven/core/settings.h>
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
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

using namespace tolven;
using namespace tolven::bench;

namespace {

constexpr int kPaceUs = 5000;   // 200 pieces a second
constexpr int kPieceChars = 10; // a 20K-character reply in 2,000 pieces
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// ---------------------------------------------------------------- texts

// An earlier answer with the usual Markdown: heading, list, table, code.
QString earlierAnswer(int i)
{
    return QStringLiteral("## Answer %1\n\n"
                          "Here is what you asked for, with **bold**, *emphasis* and `inline code`.\n\n"
                          "- first point of %1\n- second point\n  - nested detail\n- third point\n\n"
                          "| name | value | note |\n|---|---:|---|\n| alpha | %1 | #tag |\n| beta | 2 | ok |\n\n"
                          "```cpp\nint answer%1(int x)\n{\n    return x * %1; // the result\n}\n```\n")
            .arg(i);
}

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

MessageMap message(const QString &role, const QString &content)
{
    MessageMap m;
    m.insert(msgkey::id, newMessageId());
    m.insert(msgkey::role, role);
    m.insert(msgkey::content, content);
    return m;
}

// ---------------------------------------------------------------- measuring

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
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
    int frames = 0;
    double longestFrameMs = 0;
    int framesOver = 0;
    double longestGapMs = 0;
    int parses = 0; // Markdown parses of the streamed message
    Memory memory;
};
std::map<std::string, Figures> g_results;

// ---------------------------------------------------------------- the screen

// A store, the window controller with one text chat, and its chat window on screen.
struct Screen
{
    QTemporaryDir dir;
    std::unique_ptr<store::JsonStore> store;
    SingleChatWindow *chat = nullptr;
    QQuickView view;
    QQuickItem *root = nullptr;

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
        view.show();
        settle();
    }
    ~Screen()
    {
        delete root;
        view.releaseResources();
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
        const QString answerId = c->message()->at(c->createAnswer()).value(msgkey::id);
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
        const qint64 start = wall.nsecsElapsed();
        const qint64 cpuStart = threadCpuNs();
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
        const qint64 wallTotal = wall.nsecsElapsed() - start;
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
        for (size_t i = 1; i < swaps.size(); ++i)
            f.longestGapMs = std::max(f.longestGapMs, double(swaps[i] - swaps[i - 1]) / 1e6);
        f.parses = parsesOfStreamed();
        f.memory = memoryNow();

        const QString content = c->contentOf(answerId);
        if (content != pieces.join(QString()))
            qFatal("the answer did not receive every piece (%lld of %lld characters)", qint64(content.size()),
                   qint64(pieces.join(QString()).size()));
        return f;
    }
};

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
    state.counters["parses"] = f.parses;
    state.counters["RSS_MiB"] = f.memory.rssMiB;
    state.counters["PSS_MiB"] = f.memory.pssMiB;
    g_results[name] = f;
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
    ->Iterations(1)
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
    // Xvfb has no vertical sync: frames are requested at most every 16 ms, as a 60 Hz display
    // paces them (Qt's default would draw up to 200 frames a second here).
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "16");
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
        std::printf("scene graph: %s, frames drawn on %s, platform %s, frames at most every %s ms\n",
                    qPrintable(backendName(probe)),
                    !swapped     ? "(no frame seen)"
                    : onUiThread ? "the UI thread"
                                 : "a render thread",
                    qPrintable(QGuiApplication::platformName()),
                    qgetenv("QT_QPA_UPDATE_IDLE_TIME").constData());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf(
        "\nUI thread CPU time per piece (mean, median, worst; of the mean, the drawing of frames when the "
        "UI thread draws them) and its busy share; frames: count, the longest frame (from its start on the "
        "UI "
        "thread to its swap), frames over 16.7 ms, longest time between two frames\n");
    std::printf("%-54s %8s %8s %7s %8s %7s %6s %6s %9s %6s %8s %6s\n", "case", "pieces/s", "us/piece",
                "median", "worst", "drawing", "busy", "frames", "frame max", ">16.7", "gap max", "parses");
    for (const auto &[name, f] : g_results)
        std::printf("%-54s %8.0f %8.1f %7.1f %8.0f %7.1f %5.0f%% %6d %7.1fms %6d %6.1fms %6d\n", name.c_str(),
                    f.piecesPerSecond, f.meanUs, f.medianUs, f.worstUs, f.drawUs, 100 * f.busyShare, f.frames,
                    f.longestFrameMs, f.framesOver, f.longestGapMs, f.parses);
    auto ratio = [](const std::string &a, const std::string &b) {
        const auto ia = g_results.find(a), ib = g_results.find(b);
        if (ia == g_results.end() || ib == g_results.end() || ib->second.meanUs <= 0)
            return;
        std::printf("us/piece %s vs %s: %.2fx (aim: within 2x)\n", a.c_str(), b.c_str(),
                    ia->second.meanUs / ib->second.meanUs);
    };
    ratio("1000 earlier, 20K reply", "50 earlier, 20K reply");
    ratio("200 earlier, 20K reply", "200 earlier, 1K reply");
    ratio("200 earlier, 20K reply, Chinese+emoji", "200 earlier, 20K reply");
    ratio("200 earlier, 20K reply, into archived after New Chat", "200 earlier, 20K reply");
    for (Shape shape : {Shape::Code, Shape::List, Shape::Table, Shape::Quote, Shape::Note})
        ratio(std::string("200 earlier, 20K reply") + shapeName(shape), "200 earlier, 20K reply");
    if (const auto it = g_results.find("1000 earlier, 20K reply"); it != g_results.end())
        std::printf(
            "1000-message chat shown: RSS %.1f MiB, PSS %.1f MiB (aim with the software backend: PSS under "
            "100 MiB)\n",
            it->second.memory.rssMiB, it->second.memory.pssMiB);
    std::printf("aims: under 1000 us per piece, no frame over 16.7 ms\n");
    return 0;
}
