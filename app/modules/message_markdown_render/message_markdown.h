#pragma once
// One message's blocks for the message view. `source` follows the message text; while a reply
// streams, the pieces that arrive within one frame are applied together while that frame
// polishes its items, so a burst of pieces costs one parse and one layout, in that frame.
// Without a window on screen the text is applied at once.

#include <tolven/markdown/block_model.h>

#include <QPointer>
#include <QQuickItem>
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
    QString m_source;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_applier; // the window's, which applies waiting texts

    bool m_pending = false;
    int m_applied = 0;
};

} // namespace tolven
