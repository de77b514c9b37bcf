#pragma once
// A code block's highlighted code cut into chunks of a fixed number of lines, each shown by a
// text item of its own. Qt Quick's TextEdit (6.4) lays out and rebuilds the scene-graph nodes
// of its whole document on every change, on the render thread too, so one item for a long
// block made a streamed piece cost the length of the block. With chunks a piece changes only
// the chunk it lands in (the last one, while the block streams in): a full chunk's row never
// changes again, and its item is left alone.
// The code is read from the block model's row (`source`, `sourceRow`) in place: only the lines
// the model made since the last read are taken, so a piece costs the lines it changed, not
// the length of the block. Each chunk's text is made as the whole one is (see code_lines.h).

#include "followed_block.h"
#include "list_model.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class CodeChunks : public tolven::ListModelBase // qualified: the QML type registrar needs it
{
    Q_OBJECT
    QML_ELEMENT
    // A MarkdownBlockModel and the row of its code block.
    Q_PROPERTY(QObject *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int sourceRow READ sourceRow WRITE setSourceRow NOTIFY sourceChanged)
    Q_PROPERTY(int linesPerChunk READ linesPerChunk WRITE setLinesPerChunk NOTIFY linesPerChunkChanged)
public:
    // The chunk a streamed piece lands in is laid out, shaped and given new nodes again at
    // each frame (on the render thread too) as one paragraph (see CodeText); more lines each
    // make fewer items and scene-graph nodes. 6 cost less per piece than 12, on both threads.
    static constexpr int kLinesPerChunk = 6;
    enum Role { HtmlRole = Qt::UserRole + 1 };

    explicit CodeChunks(QObject *parent = nullptr);

    QObject *source() const { return m_source.model(); }
    void setSource(QObject *source);
    int sourceRow() const { return m_source.row(); }
    void setSourceRow(int row);
    int linesPerChunk() const { return m_linesPerChunk; }
    void setLinesPerChunk(int lines);

    QHash<int, QByteArray> roleNames() const override;

    // The chunks the last read changed or added, from the first of them.
    Q_INVOKABLE int firstChangedLastTime() const { return m_firstChanged; }
    Q_INVOKABLE int changedLastTime() const { return m_changed; }
    // The lines of code the last read took from the block (those of the chunks it made again).
    Q_INVOKABLE int linesReadLastTime() const { return m_linesRead; }

Q_SIGNALS:
    void sourceChanged();
    void linesPerChunkChanged();

protected:
    int itemCount() const override { return int(m_chunks.size()); }
    QVariant dataAt(int row, int role) const override;

private:
    void read(bool whole); // the lines made since the last read, or all of them
    void cut(int firstChunk, QStringView html, const markdown::CodeLineMarks &lines);

    messageview::FollowedBlock m_source;
    int m_linesPerChunk = kLinesPerChunk;
    QStringList m_chunks;
    size_t m_lines = 0;  // in the code last read
    quint64 m_stamp = 0; // the latest of their stamps
    int m_firstChanged = 0;
    int m_changed = 0;
    int m_linesRead = 0;
};

} // namespace tolven
