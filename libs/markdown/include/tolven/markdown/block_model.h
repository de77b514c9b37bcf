#pragma once
// One message's Markdown as a list model of typed blocks, for a QML ListView/Repeater with a
// DelegateChooser on the "type" role. Made for streamed replies: setText/appendText parse
// again only from the last point that is final (between blocks, list items or quoted blocks,
// or inside an open code block, a table or a paragraph), so a piece costs the same however
// long the block
// it lands in; finished blocks keep their rows untouched, and a change names only the roles
// that changed. Link reference definitions reach every block: a text with one is parsed whole.

#include <tolven/markdown/blocks.h>
#include <tolven/markdown/code_highlighter.h>
#include <tolven/markdown/image_address.h>

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace tolven::markdown {

class MarkdownBlockModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool darkTheme READ darkTheme WRITE setDarkTheme NOTIFY darkThemeChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        TypeRole = Qt::UserRole + 1, // the BlockType, as an int
        TextRole,                    // rich text; for code blocks the highlighted code
        CodeRole,                    // code blocks: the code as written (for the copy button)
        LanguageRole,                // code blocks: the fence's language ("" when none)
        LevelRole,                   // headings: 1 to 6
        IndentRole,                  // list nesting depth
        QuoteLevelRole,              // block quotes around the block
        MarkerRole,                  // list items: bullet or number
        CheckedRole,                 // task items: 1 done, 0 open, -1 no task
        CellsRole,                   // tables: list of rows, each a list of rich-text cells (header first)
        AlignmentsRole,              // tables: "left", "center", "right" or "" per column
        DestinationRole,             // images: the address as written
        DescriptionRole,             // images: the alternative text ("MjImage ..." for an image job)
        TitleRole,                   // images: the title
        ImageKindRole,               // images: "network", "data", "resource", "refused" or "none"
        ImageUrlRole,                // images: what to load for network, data and resource pictures
        LinksRole,                   // links in the text: list of {target, title}
    };
    Q_ENUM(Role)

    explicit MarkdownBlockModel(QObject *parent = nullptr);
    ~MarkdownBlockModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString text() const { return m_text; }
    // The whole text; when it extends or shares a beginning with the current text, only the
    // part from the last final point in that beginning on is parsed again.
    void setText(const QString &text);
    // A streamed piece.
    Q_INVOKABLE void appendText(const QString &piece);

    bool darkTheme() const { return m_theme == CodeTheme::Dark; }
    void setDarkTheme(bool dark);

    const Block &block(int row) const;
    // A code block's highlighted code (its text role) read in place, with where its lines
    // begin and the stamps of the highlighting that made them: a view that follows the block
    // takes only the lines made since it last read. Valid until the model next changes.
    struct ShownCode
    {
        const QString &html;
        const CodeLineMarks &lines;
    };
    ShownCode shownCode(int row) const;
    // Where the last update began parsing, as a position in the text (for tests and
    // benchmarks).
    qsizetype lastParseStart() const { return m_lastParseStart; }

Q_SIGNALS:
    void textChanged();
    void darkThemeChanged();
    void countChanged();

private:
    struct Row
    {
        Block block;
        // Code blocks: highlighted, when it is read (a streamed block is coloured once per
        // read, not once per piece; its session keeps what it coloured before).
        mutable QString shown;
        mutable bool shownStale = false;
        mutable CodeLineMarks shownLines; // of shown, when no session holds them
        ImageAddress image;
        std::shared_ptr<CodeHighlightSession> highlight; // rows that may still grow
        // Its code, cells or links were taken to grow the row that replaces it, which then
        // differs from it in them.
        bool codeTaken = false;
        bool textTaken = false;
        bool cellsTaken = false;
        bool linksTaken = false;
    };
    struct Checkpoint
    {
        qsizetype chars = 0; // text before it is final
        int rows = 0;        // rows wholly before it
        QString lead;        // parsed in front of the text from chars on
        int listNumber = -1; // the list item that begins here is numbered so
        // A code block, table or paragraph that goes on after the point (Paragraph with
        // inParagraph false when the point lies between blocks). Its row holds the part before
        // the point: this much of its code, of its rich text, or of its rows of cells, and of
        // its links (header included).
        BlockType split = BlockType::Paragraph;
        bool inParagraph = false;
        qsizetype codeBefore = 0;
        qsizetype textBefore = 0;
        int cellsBefore = 0;
        int linksBefore = 0;
        int headerLinks = 0; // tables: links in the header row
    };

    void update(const QString &text, qsizetype unchangedPrefix);
    void reconcile(int firstRow, QList<Block> &&blocks);
    bool goOn(const Checkpoint &from, Block &first);
    Checkpoint nextCheckpoint(const Checkpoint &from, QStringView parsedText,
                              const ParsedBlocks &parsed) const;
    QList<int> fill(Row &row, Block &&block, Row *old) const;
    const QString &shown(const Row &row) const;

    QString m_text;
    CodeTheme m_theme = CodeTheme::Light;
    std::vector<Row> m_rows;
    std::vector<Checkpoint> m_checkpoints{Checkpoint()};
    bool m_wholeText = false; // link reference definitions reach across blocks: parse all
    qsizetype m_lastParseStart = 0;
};

} // namespace tolven::markdown
