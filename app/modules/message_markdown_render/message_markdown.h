#pragma once
// One message's blocks for the message view. The message comes either from a row of a list
// model (`feed`, `feedRow`: its "content" and "imgUrls" roles, read here, so the text of a
// streaming reply never passes through QML bindings) or from `messageText` and `imgUrls`.
// While a reply streams, the pieces that arrive within one frame are applied together while
// that frame polishes its items, so a burst of pieces costs one parse and one layout, in
// that frame; the row's text is read then too, so the feed grows it in place between frames.
// Without a window on screen the text is applied at once.

#include <tolven/markdown/block_model.h>

#include <QPersistentModelIndex>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// The block kinds of the "type" role in QML: BlockKind.Paragraph, BlockKind.ListItem...
namespace BlockKindForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(tolven::markdown)
QML_NAMED_ELEMENT(BlockKind)
} // namespace BlockKindForeign

// The message feed as QML names it: a list model with "content" and "imgUrls" roles.
struct MessageFeedForeign
{
    Q_GADGET
    QML_FOREIGN(QAbstractItemModel)
    QML_NAMED_ELEMENT(MessageFeed)
    QML_UNCREATABLE("the chat window's model")
};

namespace tolven {

class MessageMarkdown
    : public tolven::markdown::MarkdownBlockModel
    , public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The message as given, when no feed is set.
    Q_PROPERTY(QString messageText READ messageText WRITE setMessageText NOTIFY messageTextChanged)
    Q_PROPERTY(QString imgUrls READ imgUrls WRITE setImgUrls NOTIFY imgUrlsChanged)
    // A list model whose row feedRow holds the message; it takes precedence.
    Q_PROPERTY(QObject *feed READ feed WRITE setFeed NOTIFY feedChanged)
    Q_PROPERTY(int feedRow READ feedRow WRITE setFeedRow NOTIFY feedChanged)
    // The message's text as shown and acted on: "..." while it is empty.
    Q_PROPERTY(QString content READ content NOTIFY contentChanged)
    // What is parsed: content with the picked images' addresses replaced by "[Image]".
    Q_PROPERTY(QString source READ source NOTIFY sourceChanged)
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    // Parses applied so far (one per frame while streaming).
    Q_PROPERTY(int applyCount READ applyCount NOTIFY textChanged)
public:
    explicit MessageMarkdown(QObject *parent = nullptr);

    QString messageText() const { return m_messageText; }
    void setMessageText(const QString &text);
    QString imgUrls() const { return m_imgUrls; }
    void setImgUrls(const QString &imgUrls);
    QObject *feed() const { return m_feed.data(); }
    void setFeed(QObject *feed);
    int feedRow() const { return m_feedRow; }
    void setFeedRow(int row);

    QString content() const { return m_content; }
    QString source() const { return m_source; }
    // Sets what is parsed directly (tests and tools).
    void setSource(const QString &text);
    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    int applyCount() const { return m_applied; }

    // Applies a waiting text now.
    Q_INVOKABLE void flush();

    void classBegin() override { m_completing = true; }
    void componentComplete() override;

Q_SIGNALS:
    void messageTextChanged();
    void imgUrlsChanged();
    void feedChanged();
    void contentChanged();
    void sourceChanged();
    void windowChanged();

private:
    void refresh();
    void readFeed();
    void feedDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    bool waitsForFrame() const;
    void waitForFrame();

    QString m_messageText;
    QString m_imgUrls;
    QPointer<QAbstractItemModel> m_feed;
    QMetaObject::Connection m_feedConnection;
    int m_feedRow = -1;
    QPersistentModelIndex m_feedIndex;
    int m_contentRole = -1, m_imgUrlsRole = -1;
    QString m_fedText, m_fedImgUrls;

    QString m_content;
    QString m_source;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_applier; // the window's, which applies waiting texts

    bool m_completing = false;
    bool m_pending = false;
    bool m_feedStale = false; // the feed's row changed; read when the frame applies it
    bool m_applying = false;
    int m_applied = 0;
};

} // namespace tolven
