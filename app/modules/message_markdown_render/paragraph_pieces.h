#pragma once
// A long paragraph (or heading, list item) of rich text shown in pieces, a text item each, so
// that a streamed piece lays out and draws a bounded amount of text. Qt Quick's TextEdit (6.4)
// parses, lays out and rebuilds the scene-graph nodes of its whole document on every change,
// so one item for a long paragraph made each piece cost the length of the paragraph.
//
// The block's own text shows the last piece; the earlier ones are this model's rows, above
// it. Text wrapped greedily keeps its earlier lines when text is added, so once the last
// piece has twice linesPerPiece lines, its lines but the last linesPerPiece become a piece of
// their own: cut at the start of a visual line (with the inline markup open there closed at
// the piece's end and opened again in the next), the pieces wrap as the whole text would.
// Such a piece is not touched again unless the text changes within it or in the first line
// after it (which decides where its last line ends). A new width or text size shows the whole
// text in the block again. Until a text is changed after its layout is known, nothing is cut:
// a paragraph shown at once stays one text.

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tolven {

namespace messageview {

// Where text positions of inline rich text (the paragraph markup of the block model: text,
// entities, <br>, <img> and tags that open and close runs) lie in its markup, as a rich-text
// document made of it counts them (with emojiPictures, each emoji picture one position).
struct InlineCut
{
    qsizetype at = -1; // the offset of the markup that makes that position's character
    QStringList open;  // the tags open there, outermost first, as written
};
struct InlineScan
{
    QString plain;               // the document's text: what the positions count
    std::vector<InlineCut> cuts; // one per position asked for, in order; at -1 past the end
};
InlineScan scanInline(QStringView html, const std::vector<int> &positions, bool emojiPictures);

} // namespace messageview

class ParagraphPieces
    : public QAbstractListModel
    , public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The block's rich text as the block model gives it.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The text's pixel size, for its emoji pictures.
    Q_PROPERTY(int pixelSize READ pixelSize WRITE setPixelSize NOTIFY pixelSizeChanged)
    // The width the text is wrapped at.
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY widthChanged)
    // The text item (a TextEdit) that shows the last piece.
    Q_PROPERTY(QQuickItem *textItem READ textItem WRITE setTextItem NOTIFY textItemChanged)
    // The last piece's rich text, its emoji as pictures.
    Q_PROPERTY(QString last READ last NOTIFY lastChanged)
    Q_PROPERTY(int linesPerPiece READ linesPerPiece WRITE setLinesPerPiece NOTIFY linesPerPieceChanged)
    // The earlier pieces.
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    // The last piece keeps between 3 and 6 lines, so each frame lays out and rebuilds the nodes
    // of a few lines only (a text of fewer than 6 lines stays one text). While a long paragraph
    // streams this costs less per piece than 6 to 12 lines, on the UI and the render thread;
    // 2 lines saved no more, at more pieces made.
    static constexpr int kLinesPerPiece = 3;
    enum Role { HtmlRole = Qt::UserRole + 1, TextWidthRole };

    explicit ParagraphPieces(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    QString text() const { return m_text; }
    void setText(const QString &text);
    int pixelSize() const { return m_pixelSize; }
    void setPixelSize(int pixelSize);
    qreal width() const { return m_width; }
    void setWidth(qreal width);
    QQuickItem *textItem() const { return m_textItem; }
    void setTextItem(QQuickItem *item);
    QString last() const { return m_last; }
    int linesPerPiece() const { return m_linesPerPiece; }
    void setLinesPerPiece(int lines);

    // As the text item's containment mask: whether point (the item's) lies on the text's used
    // width ("usedWidth"), not on the empty rest of a line beside a short text.
    Q_INVOKABLE bool contains(const QPointF &point) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void classBegin() override { m_completing = true; }
    void componentComplete() override;

Q_SIGNALS:
    void textChanged();
    void pixelSizeChanged();
    void widthChanged();
    void textItemChanged();
    void lastChanged();
    void linesPerPieceChanged();
    void countChanged();

private:
    struct Piece
    {
        qsizetype start = 0; // where its text begins in m_text
        QString opening;     // the tags open there
        qsizetype guard = 0; // a change before this offset of m_text makes it again
        QString html;        // as shown
        qreal textWidth = 0; // its widest line's, as in the whole text: a blank ending a line not counted
    };
    void cutShownText(); // the last piece as shown now, cut when it is long enough
    void dropFrom(int row);
    void showLast();
    QString rich(const QString &html) const;

    QString m_text;
    int m_pixelSize = 0;
    qreal m_width = 0;
    QPointer<QQuickItem> m_textItem;
    bool m_completing = false;
    int m_linesPerPiece = kLinesPerPiece;
    std::vector<Piece> m_pieces;
    // The last piece: where it begins in m_text, the tags open there, its markup as shown.
    qsizetype m_lastStart = 0;
    QString m_lastOpening;
    QString m_lastSource;
    QString m_last;
};

} // namespace tolven
