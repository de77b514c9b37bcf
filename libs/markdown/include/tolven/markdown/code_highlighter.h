#pragma once
// Code blocks coloured by GNU source-highlight: the fence's language goes through
// source-highlight's language map ("plain" and unknown languages stay uncoloured), and the
// result is our rich text in a light or a dark palette. source-highlight keeps process-wide
// state: highlight from the UI thread only. Reading a language's definition takes 5 to 50 ms
// of disk and parsing, so preload() reads the usual ones on a worker thread beforehand; a
// language met later is read where it is first needed.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <memory>
#include <vector>

namespace tolven::markdown {

enum class CodeTheme { Light, Dark };

// Where each line of a code block's rich text begins, and the stamp of the highlighting that
// made it. Stamps grow with every highlighting of any block and one highlighting makes only
// the last lines, so they never fall from one line to the next: a reader that last saw the
// text at stamp s finds the lines made since then, from firstMadeAfter(s) on, in log time.
struct CodeLineMarks
{
    std::vector<qsizetype> starts;
    std::vector<quint64> stamps;

    size_t firstMadeAfter(quint64 stamp) const
    {
        return size_t(std::upper_bound(stamps.cbegin(), stamps.cend(), stamp) - stamps.cbegin());
    }
    quint64 latest() const { return stamps.empty() ? 0 : stamps.back(); }
};

class CodeHighlighter
{
public:
    // The folder holding source-highlight's language files, or "" when they are missing
    // (then code shows uncoloured; logged once). SOURCE_HIGHLIGHT_DATADIR overrides it.
    static QString dataDirectory();
    // The language file for a fence language ("py" -> "python.lang"), "" for plain text.
    static QString languageFile(const QString &language);
    // The whole code at once.
    static QString highlight(QStringView code, const QString &language, CodeTheme theme);
    // Reads the definitions of these fence languages on a worker thread (returns at once).
    static void preload(const QStringList &languages);
    // The fence languages worth reading ahead, for preload().
    static QStringList usualLanguages();
    // Whether the language's definition has been read (true for plain text).
    static bool isLoaded(const QString &language);
};

// One growing code block: lines already highlighted are kept as long as they and the lines
// before them are unchanged, so a streamed block costs only its new lines.
class CodeHighlightSession
{
public:
    CodeHighlightSession(const QString &language, CodeTheme theme);
    ~CodeHighlightSession();
    CodeHighlightSession(const CodeHighlightSession &) = delete;
    CodeHighlightSession &operator=(const CodeHighlightSession &) = delete;

    // The code as rich text: a white-space preserving block, one text line per code line.
    // The text is kept and changed in place at the next call: a caller that lets go of its
    // copy before that call spares a copy of the whole.
    const QString &highlight(QStringView code);
    // Lines that the last call highlighted anew (the rest came from the cache).
    int linesHighlightedLastTime() const;
    // The lines of the text the last call gave.
    const CodeLineMarks &lineMarks() const;
    // Hands them over, for a caller that keeps the text after letting go of the session.
    CodeLineMarks takeLineMarks();
    const QString &language() const;
    CodeTheme theme() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tolven::markdown
