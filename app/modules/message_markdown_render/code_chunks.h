#pragma once
// A code block's highlighted code cut into chunks of a fixed number of lines, each shown by a
// text item of its own. Qt Quick's TextEdit (6.4) lays out and rebuilds the scene-graph nodes
// of its whole document on every change, on the render thread too, so one item for a long
// block made a streamed piece cost the length of the block. With chunks a piece changes only
// the chunk it lands in (the last one, while the block streams in): a full chunk's row never
// changes again, and its item is left alone.
// Each chunk's text is made as the whole one is (see code_lines.h), for CodeText.

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tolven {

class CodeChunks : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The highlighted code as the block model gives it.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int linesPerChunk READ linesPerChunk WRITE setLinesPerChunk NOTIFY linesPerChunkChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    static constexpr int kLinesPerChunk = 24;
    enum Role { HtmlRole = Qt::UserRole + 1 };

    explicit CodeChunks(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    QString text() const { return m_text; }
    void setText(const QString &text);
    int linesPerChunk() const { return m_linesPerChunk; }
    void setLinesPerChunk(int lines);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The chunks the last change of the text changed or added, from the first of them.
    Q_INVOKABLE int firstChangedLastTime() const { return m_firstChanged; }
    Q_INVOKABLE int changedLastTime() const { return m_changed; }

Q_SIGNALS:
    void textChanged();
    void linesPerChunkChanged();
    void countChanged();

private:
    void cut(size_t firstLine); // the chunks from the one of that line on, anew

    QString m_text;
    int m_linesPerChunk = kLinesPerChunk;
    QStringList m_chunks;
    std::vector<qsizetype> m_lineStarts; // of m_text; empty when it is not made of lines
    int m_firstChanged = 0;
    int m_changed = 0;
};

} // namespace tolven
