#pragma once
// Highlighted code (a chunk of a code block's lines, see CodeChunks) shown in a TextEdit's
// document as one paragraph, its lines apart by line breaks: the lines then share their
// scene-graph nodes (see code_text.cpp). While it streams in, only its lines from the first
// one that changed on are parsed and put into the document anew.

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

class QTextDocument;

namespace tolven {

class CodeText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The TextEdit's textDocument.
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    // The highlighted code as the block model gives it: an opening tag and a line feed, the
    // code's lines apart by line feeds, a line feed and the closing tag.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The text's pixel size, for its emoji pictures.
    Q_PROPERTY(int pixelSize READ pixelSize WRITE setPixelSize NOTIFY pixelSizeChanged)
    // Set once the TextEdit is complete: a rich-text TextEdit fills its document from its own
    // text when it completes, which would drop what was shown before.
    Q_PROPERTY(bool ready READ ready WRITE setReady NOTIFY readyChanged)
public:
    explicit CodeText(QObject *parent = nullptr) : QObject(parent) {}

    QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    QString text() const { return m_text; }
    void setText(const QString &text);
    int pixelSize() const { return m_pixelSize; }
    void setPixelSize(int pixelSize);
    bool ready() const { return m_ready; }
    void setReady(bool ready);

    // How many lines the last change put into the document anew (all of them when it was
    // filled whole).
    Q_INVOKABLE int linesReplacedLastTime() const { return m_replaced; }
    // How many times the document was changed.
    Q_INVOKABLE int changes() const { return m_changes; }

Q_SIGNALS:
    void documentChanged();
    void textChanged();
    void pixelSizeChanged();
    void readyChanged();

private:
    void show();
    void showWhole(QTextDocument *document);
    QString rich(const QString &html) const;

    QPointer<QQuickTextDocument> m_document;
    QString m_text;
    int m_pixelSize = 0;
    bool m_ready = false;
    // What the document shows: the text and the pixel size it was made from, and where each of
    // its lines begins in that text (empty when the text is not made of lines as above).
    QString m_shown;
    int m_shownPixelSize = -1;
    std::vector<qsizetype> m_lineStarts;
    int m_replaced = 0;
    int m_changes = 0;
};

} // namespace tolven
