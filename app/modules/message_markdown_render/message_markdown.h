#pragma once
// One message's blocks for the message view. `source` follows the message text; while a reply
// streams, the pieces that arrive within one frame are applied together just before that
// frame is laid out, so a burst of pieces costs one parse and one layout. Without a window
// on screen the text is applied at once.

#include <tolven/markdown/block_model.h>

#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class MessageMarkdown : public tolven::markdown::MarkdownBlockModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    // Parses applied so far (one per frame while streaming).
    Q_PROPERTY(int applyCount READ applyCount NOTIFY textChanged)
public:
    explicit MessageMarkdown(QObject *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &text);
    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    int applyCount() const { return m_applied; }

    // Applies a waiting text now.
    Q_INVOKABLE void flush();

Q_SIGNALS:
    void sourceChanged();
    void windowChanged();

private:
    void applyBeforeFrame();

    QString m_source;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frameHook;
    bool m_pending = false;
    int m_applied = 0;
};

} // namespace tolven
