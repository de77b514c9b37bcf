// The host program measured with a user's hands: it runs the real host, waits for the sign-in
// screen, signs in with the account named in the environment, waits until the chat it opens
// shows its stored messages, sends one message and waits for the streamed reply to end, then
// closes the window. Prints one "name: value" line per figure. Used by tools/app_bench.sh.
//
// Environment: TOLVEN_BENCH_T0_NS (the launch time, CLOCK_REALTIME ns; default: the start
// of main), TOLVEN_BENCH_EMAIL, TOLVEN_BENCH_PASSWORD, TOLVEN_BENCH_MESSAGES (rows the chat
// must show), TOLVEN_BENCH_SETTLE_MS (quiet time before each memory reading, default 2000),
// TOLVEN_BENCH_SMAPS_DIR (where each memory reading also leaves /proc/self/smaps and a census
// of the window's items by type, with the text documents they hold, to see where the memory
// goes), TOLVEN_BENCH_TRIM (set: malloc_trim before each reading, to see
// what the allocator holds freed), TOLVEN_BENCH_EXIT_AFTER (the first word of a reading:
// the program exits right after it, its objects still alive, so a heap profiler's "leaked"
// shows what lives at that moment).
// Exit status: the host's; 3 when a step did not happen in time.

#include "host_run.h"
#include "main_host_window.h"
#include "scripted_user.h"

#include <tolven/core/graphics.h>

#include <QAbstractItemModel>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <map>
#include <mutex>
#include <vector>

namespace {

using tolven::host::objectProperty;

qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

qint64 g_t0Ns = 0;

double msSinceStart(qint64 ns) { return double(ns - g_t0Ns) / 1e6; }

// RSS, PSS, private memory (pages of this process alone, clean or dirty) and anonymous memory
// (the heaps, not backed by a file) of this process in MiB, from the kernel's summary of its
// mappings. PSS and private move with what else runs (a library's pages are private while no
// other process maps them); anonymous memory does not.
struct Memory
{
    double rss = 0, pss = 0, privateMiB = 0, anonymous = 0;
};
Memory memoryMiB()
{
    QFile f(QStringLiteral("/proc/self/smaps_rollup"));
    Memory m;
    if (!f.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        const double miB = parts.at(1).toDouble() / 1024.0;
        if (parts.at(0) == "Rss:")
            m.rss = miB;
        else if (parts.at(0) == "Pss:")
            m.pss = miB;
        else if (parts.at(0) == "Private_Clean:" || parts.at(0) == "Private_Dirty:")
            m.privateMiB += miB;
        else if (parts.at(0) == "Anonymous:")
            m.anonymous = miB;
    }
    return m;
}

// The items under `item` by type (a QML type by its name, without the engine's suffix), and
// the text documents they own, one line each, most first.
QByteArray itemCensus(QQuickItem *root)
{
    std::map<QByteArray, int> byType;
    int items = 0, documents = 0;
    std::vector<QQuickItem *> todo{root};
    while (!todo.empty()) {
        QQuickItem *item = todo.back();
        todo.pop_back();
        if (!item)
            continue;
        ++items;
        QByteArray type = item->metaObject()->className();
        if (const int cut = type.indexOf("_QML"); cut > 0)
            type.truncate(cut);
        ++byType[type];
        documents += int(item->findChildren<QTextDocument *>(Qt::FindDirectChildrenOnly).size());
        const QList<QQuickItem *> children = item->childItems();
        todo.insert(todo.end(), children.cbegin(), children.cend());
    }
    std::vector<std::pair<int, QByteArray>> sorted;
    for (const auto &[type, count] : byType)
        sorted.emplace_back(count, type);
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    QByteArray out =
        "items " + QByteArray::number(items) + ", text documents " + QByteArray::number(documents) + "\n";
    for (const auto &[count, type] : sorted)
        out += QByteArray::number(count) + ' ' + type + '\n';
    return out;
}

class Driver : public QObject
{
public:
    explicit Driver(tolven::host::MainHostWindow &window)
        : m_window(window)
        , m_expectedRows(qEnvironmentVariableIntValue("TOLVEN_BENCH_MESSAGES"))
        , m_settleMs(qEnvironmentVariableIsSet("TOLVEN_BENCH_SETTLE_MS")
                         ? qEnvironmentVariableIntValue("TOLVEN_BENCH_SETTLE_MS")
                         : 2000)
    {
        // Swaps come from the render thread when the loop is threaded: only their times here.
        connect(
            &window, &QQuickWindow::frameSwapped, this,
            [this] {
                const std::lock_guard lock(m_swapMutex);
                m_swaps.push_back(nowNs());
            },
            Qt::DirectConnection);
        // A frame is being made: what it will show is decided now.
        connect(&window, &QQuickWindow::afterAnimating, this, &Driver::frameStarting);
        connect(&m_tick, &QTimer::timeout, this, &Driver::step);
        m_tick.start(20);
        m_deadline = nowNs() + qint64(120) * 1000000000;
    }

private:
    enum Step { SignInScreen, SignInSettle, Workspace, WorkspaceSettle, Sending, Streaming, Done };

    size_t swapCount()
    {
        const std::lock_guard lock(m_swapMutex);
        return m_swaps.size();
    }
    // The time of swap `index`, or 0 while it has not happened.
    qint64 swapAt(size_t index)
    {
        const std::lock_guard lock(m_swapMutex);
        return index < m_swaps.size() ? m_swaps.at(index) : 0;
    }

    QQuickItem *lowerLayer() const
    {
        QQuickItem *root = m_window.rootObject();
        return root ? root->findChild<QQuickItem *>(QStringLiteral("rootLowerLayer")) : nullptr;
    }
    QQuickItem *shownPage(const char *name) const
    {
        auto *page = qobject_cast<QQuickItem *>(objectProperty(lowerLayer(), "item"));
        return page && page->objectName() == QLatin1String(name) && page->isVisible() ? page : nullptr;
    }

    void frameStarting()
    {
        if (m_step == SignInScreen && !m_signInFrame && shownPage("loginPage"))
            m_signInFrame = swapCount() + 1;
        if (m_step == Workspace && !m_workspaceFrame) {
            QQuickItem *page = shownPage("appWindowFreamwork");
            QQuickItem *list = page ? page->findChild<QQuickItem *>(QStringLiteral("messageList")) : nullptr;
            if (list && list->property("count").toInt() >= m_expectedRows)
                m_workspaceFrame = swapCount() + 1;
        }
    }

    void print(const char *name, double value, const char *unit)
    {
        std::printf("%s: %.1f %s\n", name, value, unit);
        std::fflush(stdout);
    }
    void printMemory(const char *where)
    {
        if (const QString dir = qEnvironmentVariable("TOLVEN_BENCH_SMAPS_DIR"); !dir.isEmpty()) {
            QFile in(QStringLiteral("/proc/self/smaps"));
            QFile out(QStringLiteral("%1/smaps-%2").arg(dir, QString::fromLatin1(where).section(u' ', 0, 0)));
            if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
                out.write(in.readAll());
            QFile census(
                QStringLiteral("%1/items-%2").arg(dir, QString::fromLatin1(where).section(u' ', 0, 0)));
            if (census.open(QIODevice::WriteOnly))
                census.write(itemCensus(m_window.contentItem()));
        }
        if (qEnvironmentVariableIsSet("TOLVEN_BENCH_TRIM"))
            malloc_trim(0);
        const Memory m = memoryMiB();
        std::printf("memory, %s: RSS %.1f MiB, PSS %.1f MiB, Private %.1f MiB, Anonymous %.1f MiB\n", where,
                    m.rss, m.pss, m.privateMiB, m.anonymous);
        std::fflush(stdout);
        if (qEnvironmentVariable("TOLVEN_BENCH_EXIT_AFTER") == QString::fromLatin1(where).section(u' ', 0, 0))
            std::exit(0);
    }

    void step()
    {
        const qint64 now = nowNs();
        if (now > m_deadline) {
            std::fprintf(stderr, "app bench driver: step %d did not happen in time\n", int(m_step));
            QCoreApplication::exit(3);
            return;
        }
        if (!m_firstFramePrinted && swapAt(0)) {
            print("start to first frame", msSinceStart(swapAt(0)), "ms");
            m_firstFramePrinted = true;
        }
        QObject *services = tolven::host::qmlServices(m_window);
        QObject *auth = objectProperty(services, "auth");
        QObject *launch = objectProperty(services, "launch");
        switch (m_step) {
        case SignInScreen:
            if (!m_signInFrame || !swapAt(m_signInFrame - 1))
                return;
            print("start to sign-in screen shown", msSinceStart(swapAt(m_signInFrame - 1)), "ms");
            m_step = SignInSettle;
            m_settleUntil = now + qint64(m_settleMs) * 1000000;
            return;
        case SignInSettle:
            if (now < m_settleUntil || !launch || !launch->property("isReady").toBool() || !auth)
                return;
            printMemory("sign-in screen");
            m_signInNs = nowNs();
            QMetaObject::invokeMethod(auth, "startLogin",
                                      Q_ARG(QString, qEnvironmentVariable("TOLVEN_BENCH_EMAIL")),
                                      Q_ARG(QString, qEnvironmentVariable("TOLVEN_BENCH_PASSWORD")));
            m_step = Workspace;
            return;
        case Workspace:
            if (!m_workspaceFrame || !swapAt(m_workspaceFrame - 1))
                return;
            print("sign-in to workspace shown", double(swapAt(m_workspaceFrame - 1) - m_signInNs) / 1e6,
                  "ms");
            m_step = WorkspaceSettle;
            m_settleUntil = now + qint64(m_settleMs) * 1000000;
            return;
        case WorkspaceSettle: {
            if (now < m_settleUntil)
                return;
            printMemory("workspace with the chat shown");
            QObject *chat = objectProperty(objectProperty(services, "windows"), "currentWindow");
            m_controller = objectProperty(chat, "controller");
            if (!chat || !m_controller) {
                std::fprintf(stderr, "app bench driver: no chat is open\n");
                QCoreApplication::exit(3);
                return;
            }
            chat->setProperty("inputText", QStringLiteral("Please write a long answer."));
            m_sendNs = nowNs();
            QMetaObject::invokeMethod(chat, "send");
            m_step = Sending;
            return;
        }
        case Sending:
            if (m_controller && m_controller->property("runningReplies").toInt() > 0)
                m_step = Streaming;
            return;
        case Streaming: {
            if (!m_controller || m_controller->property("runningReplies").toInt() > 0)
                return;
            auto *messages = qobject_cast<QAbstractItemModel *>(objectProperty(m_controller, "message"));
            const int role = messages ? messages->roleNames().key("content", -1) : -1;
            const QString reply = messages && messages->rowCount() > 0
                                      ? messages->index(messages->rowCount() - 1, 0).data(role).toString()
                                      : QString();
            print("reply characters", reply.size(), "");
            print("send to reply ended", double(nowNs() - m_sendNs) / 1e6, "ms");
            printMemory("after the reply");
            m_step = Done;
            m_tick.stop();
            m_window.close(); // the last window: the program quits
            return;
        }
        case Done:
            return;
        }
    }

    tolven::host::MainHostWindow &m_window;
    const int m_expectedRows;
    const int m_settleMs;
    QTimer m_tick;
    std::mutex m_swapMutex;
    std::vector<qint64> m_swaps;
    Step m_step = SignInScreen;
    size_t m_signInFrame = 0; // 1-based number of the swap that shows it; 0: not yet
    size_t m_workspaceFrame = 0;
    bool m_firstFramePrinted = false;
    qint64 m_deadline = 0;
    qint64 m_settleUntil = 0;
    qint64 m_signInNs = 0;
    qint64 m_sendNs = 0;
    QObject *m_controller = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    g_t0Ns = qEnvironmentVariableIsSet("TOLVEN_BENCH_T0_NS") ? qgetenv("TOLVEN_BENCH_T0_NS").toLongLong()
                                                             : nowNs();
    tolven::prepareGraphicsEnvironment();
    QGuiApplication app(argc, argv);
    std::unique_ptr<Driver> driver;
    return tolven::host::runHost(
        app, [&](tolven::host::MainHostWindow &window) { driver = std::make_unique<Driver>(window); });
}
