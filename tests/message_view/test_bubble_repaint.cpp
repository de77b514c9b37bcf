// A reply's bubble under Qt Quick's software backend, drawn as the program draws it (threaded
// render loop, only what changed): after the list jumps, what the window holds equals the
// scene drawn afresh. The reply holds two lines of text over a picture as wide as the text
// column, as an image job's tile is; the jump puts the text above the list's top edge while
// part of the picture stays in view. The software renderer repaints the place an item leaves
// only while some part of its new place is not covered by opaque items in front of it: had
// the bubble's inside been hidden whole behind the picture, a strip of white bubble would
// stay where the text was.

#include <custom_chat_bubble.h>
#include <tolven/core/graphics.h>
#include <tolven/core/window_teardown.h>

#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickView>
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

class TestBubbleRepaint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qmlRegisterType<CustomChatBubble>("BubbleRepaint", 1, 0, "CustomChatBubble"); }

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
        QQuickView view;
        QQmlComponent component(view.engine());
        component.setData(kScene, QUrl());
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setParentItem(view.contentItem());
        root->setSize(QSizeF(480, 360));
        view.resize(480, 360);
        std::atomic<int> swaps = 0;
        connect(
            &view, &QQuickWindow::frameSwapped, this, [&swaps] { ++swaps; }, Qt::DirectConnection);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(swaps > 0);
        QTest::qWait(100);

        auto *list = root->property("list").value<QQuickItem *>();
        QVERIFY(list);
        const int before = swaps;
        list->setProperty("contentY", jump);
        QTRY_VERIFY(swaps > before);
        QTest::qWait(100);

        // What the window holds, against the scene drawn anew into a picture of its own.
        const QImage shown =
            view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QSharedPointer<QQuickItemGrabResult> grab = view.contentItem()->grabToImage();
        QVERIFY(grab);
        bool ready = false;
        connect(grab.data(), &QQuickItemGrabResult::ready, this, [&ready] { ready = true; });
        QTRY_VERIFY(ready);
        QImage fresh(shown.size(), QImage::Format_RGB32);
        fresh.fill(view.color());
        QPainter(&fresh).drawImage(0, 0, grab->image());

        const auto [count, box] = difference(shown, fresh);
        QVERIFY2(count == 0, qPrintable(QStringLiteral("%1 pixels left from an earlier frame at %2,%3 %4x%5")
                                                           .arg(count)
                                                           .arg(box.x())
                                                           .arg(box.y())
                                                           .arg(box.width())
                                                           .arg(box.height())));
        hideBeforeDestroying(view);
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
