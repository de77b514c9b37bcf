// A reply's bubble under Qt Quick's software backend, drawn as the program draws it (threaded
// render loop, only what changed): after the list jumps, what the window holds equals the
// scene drawn afresh. The reply holds two lines of text over a picture as wide as the text
// column, as an image job's tile is; the jump puts the text above the list's top edge while
// part of the picture stays in view. The software renderer repaints the place an item leaves
// only while some part of its new place is not covered by opaque items in front of it: had
// the bubble's inside been hidden whole behind the picture, a strip of white bubble would
// stay where the text was. And a moved reply's area to repaint stays the bubble's, however many
// texts it holds (the reply's cover).

#include <custom_chat_bubble.h>
#include <main.h>
#include <tolven/core/graphics.h>
#include <tolven/core/window_teardown.h>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickView>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <atomic>
#include <memory>

using namespace tolven;

namespace {

// A list with one reply laid out as the message view lays it out: the bubble's area is the
// text column plus 12 px beside it and 10 px above and below; the bubble item reaches 13 px
// further on the tail's side and 2 px lower for its shadow.
constexpr char kScene[] = R"(
import QtQuick
import BubbleRepaint
Rectangle {
    color: "#F5F6FA"
    property alias list: list
    Flickable {
        id: list
        y: 40
        width: parent.width
        height: 280
        clip: true
        contentHeight: 1200
        Item {
            id: bubble
            x: 18
            y: 8
            width: column.width + 24
            height: column.height + 20
            CustomChatBubble {
                x: -tailSpace
                width: parent.width + tailSpace
                height: parent.height + 2
                color: "white"
            }
            Column {
                id: column
                x: 12
                y: 10
                spacing: 6
                Text { text: "Prompt: a lighthouse at dusk"; font.pixelSize: 16 }
                Text { text: "Process: 45%"; font.pixelSize: 16 }
                Rectangle { width: 340; height: 200; color: "#555F7A" }
            }
        }
    }
}
)";

// A reply as the chat window shows it (the real message row), in a list, with one-line
// paragraphs of many lengths: each is a text node whose rectangle ends somewhere else.
constexpr char kReplyScene[] = R"(
import QtQuick
import message_markdown_render
Rectangle {
    color: "#F5F6FA"
    property alias list: list
    Flickable {
        id: list
        width: parent.width
        height: parent.height
        clip: true
        contentHeight: reply.height + 400
        OneMessageWidget {
            id: reply
            width: list.width
            role: "assistant"
            text: {
                let out = []
                for (let i = 0; i < 60; ++i)
                    out.push("Line " + i + " " + "word ".repeat(1 + (i * 7) % 11))
                return out.join("\n\n")
            }
        }
    }
}
)";

// The software renderer's account of what it repaints, while kept: the most rectangles in the
// area it hands to a node (its debug lines name each).
QMutex g_regionLock;
bool g_keepRegions = false;
int g_mostRects = 0;
int g_regionLines = 0;
QtMessageHandler g_nextHandler = nullptr;

void keepRegionLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "qt.scenegraph.softwarecontext.renderable") == 0) {
        // "addDirtyRegion:  QRegion(size=N, ...) old dirtyRegion: ..."; one rectangle has no size.
        static const QRegularExpression handed(
            QStringLiteral("^addDirtyRegion:\\s+QRegion\\((size=(\\d+))?"));
        const QRegularExpressionMatch m = handed.match(message);
        const QMutexLocker hold(&g_regionLock);
        if (g_keepRegions && m.hasMatch()) {
            ++g_regionLines;
            g_mostRects = qMax(g_mostRects, m.captured(2).isEmpty() ? 1 : m.captured(2).toInt());
        }
        return;
    }
    if (g_nextHandler)
        g_nextHandler(type, context, message);
}

// Pixels of a and b that differ by more than a rounding, and the box around them.
std::pair<int, QRect> difference(const QImage &a, const QImage &b)
{
    int count = 0;
    QRect box;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < qMin(a.width(), b.width()); ++x) {
            const int d = qMax(qAbs(qRed(pa[x]) - qRed(pb[x])),
                               qMax(qAbs(qGreen(pa[x]) - qGreen(pb[x])), qAbs(qBlue(pa[x]) - qBlue(pb[x]))));
            if (d > 4) {
                ++count;
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return {count, box};
}

} // namespace

// A scene in a window of its own, shown and drawn once; its "list" moves.
struct ShownScene
{
    QQuickView view;
    std::unique_ptr<QQuickItem> root;
    QQuickItem *list = nullptr;
    std::atomic<int> swaps = 0;
    QString error;

    ShownScene()
    {
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(
            &view, &QQuickWindow::frameSwapped, &view, [this] { ++swaps; }, Qt::DirectConnection);
    }
    ~ShownScene() { hideBeforeDestroying(view); }

    bool show(const char *scene, QSize size)
    {
        QQmlComponent component(view.engine());
        component.setData(scene, QUrl());
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root) {
            error = component.errorString();
            return false;
        }
        root->setParentItem(view.contentItem());
        root->setSize(size);
        view.resize(size);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view) || !QTest::qWaitFor([this] { return swaps > 0; })) {
            error = QStringLiteral("no frame drawn");
            return false;
        }
        QTest::qWait(100);
        list = root->property("list").value<QQuickItem *>();
        return list != nullptr;
    }
    // Moves the list's content and waits for the frame that shows it.
    bool moveTo(int y)
    {
        const int before = swaps;
        list->setProperty("contentY", y);
        return QTest::qWaitFor([&] { return swaps > before; });
    }
};

class TestBubbleRepaint : public QObject
{
    Q_OBJECT

    // The scene drawn anew into a picture of its own (empty when that failed).
    QImage grabbed(QQuickView &view)
    {
        const QSharedPointer<QQuickItemGrabResult> grab = view.contentItem()->grabToImage();
        bool ready = false;
        if (grab)
            connect(grab.data(), &QQuickItemGrabResult::ready, this, [&ready] { ready = true; });
        if (!grab || !QTest::qWaitFor([&ready] { return ready; }))
            return {};
        QImage fresh(view.size(), QImage::Format_RGB32);
        fresh.fill(view.color());
        QPainter(&fresh).drawImage(0, 0, grab->image());
        return fresh;
    }

    // What the window holds, against the scene drawn anew.
    void verifyShownAsDrawnAnew(QQuickView &view)
    {
        const QImage shown =
            view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = grabbed(view);
        QVERIFY(!fresh.isNull());

        const auto [count, box] = difference(shown, fresh);
        QVERIFY2(count == 0, qPrintable(QStringLiteral("%1 pixels left from an earlier frame at %2,%3 %4x%5")
                                                           .arg(count)
                                                           .arg(box.x())
                                                           .arg(box.y())
                                                           .arg(box.width())
                                                           .arg(box.height())));
    }

private slots:
    void initTestCase()
    {
        // The real message row needs App's modules; an optimised link keeps a library only
        // when its registration is called.
        registerQmlModules();
        qmlRegisterType<CustomChatBubble>("BubbleRepaint", 1, 0, "CustomChatBubble");
    }

    // Jumps of several lengths: each puts the text out of view and leaves some of the picture.
    void jumpLeavesNoStrip_data()
    {
        QTest::addColumn<int>("jump");
        for (int jump : {255, 260, 263})
            QTest::addRow("%d px", jump) << jump;
    }
    void jumpLeavesNoStrip()
    {
        QFETCH(int, jump);
        ShownScene shown;
        QVERIFY2(shown.show(kScene, QSize(480, 360)), qPrintable(shown.error));
        QVERIFY(shown.moveTo(jump));
        QTest::qWait(100);
        verifyShownAsDrawnAnew(shown.view);
    }

    // While the list moves, the software renderer gathers the area to repaint from the nodes,
    // front to back, and hands it to each node below. The reply's cover puts the bubble's
    // whole area there first: the area stays the bubble, and below its opaque inside the frame
    // around that (at most 8 rectangles), however many texts the bubble holds. Without it, the
    // area was the sum of the texts' rectangles, one more with each text (about 20 here).
    void movedReplyRepaintsOneArea()
    {
        ShownScene shown;
        QVERIFY2(shown.show(kReplyScene, QSize(640, 480)), qPrintable(shown.error));
        QVERIFY(shown.list->property("contentHeight").toReal() > 2 * shown.view.height());

        g_nextHandler = qInstallMessageHandler(keepRegionLine);
        QLoggingCategory::setFilterRules(
            QStringLiteral("qt.scenegraph.softwarecontext.renderable.debug=true"));
        for (const int y : {7, 60, 61}) {
            {
                const QMutexLocker hold(&g_regionLock);
                g_keepRegions = true;
            }
            QVERIFY(shown.moveTo(y));
            QTest::qWait(50);
        }
        {
            const QMutexLocker hold(&g_regionLock);
            g_keepRegions = false;
        }
        QLoggingCategory::setFilterRules(
            QStringLiteral("qt.scenegraph.softwarecontext.renderable.debug=false"));
        qInstallMessageHandler(g_nextHandler);
        QVERIFY2(g_regionLines > 0, "the software renderer told nothing");
        QVERIFY2(g_mostRects <= 8, qPrintable(QStringLiteral("an area of %1 rectangles").arg(g_mostRects)));
        verifyShownAsDrawnAnew(shown.view);
        // The cover draws nothing: the reply looks the same without it.
        auto *cover = shown.root->findChild<QQuickItem *>(QStringLiteral("bubbleCover"));
        QVERIFY(cover);
        const QImage with = grabbed(shown.view);
        cover->setVisible(false);
        QCOMPARE(grabbed(shown.view), with);
    }
};

int main(int argc, char **argv)
{
    // The software backend as the program sets it up.
    qputenv("QT_QUICK_BACKEND", "software");
    prepareGraphicsEnvironment();
    QGuiApplication app(argc, argv);
    TestBubbleRepaint test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_bubble_repaint.moc"
