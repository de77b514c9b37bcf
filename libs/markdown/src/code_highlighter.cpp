#include <tolven/markdown/code_highlighter.h>
#include <tolven/markdown/rich_text.h>

#include <tolven/core/log.h>

#include <srchilite/formatter.h>
#include <srchilite/formattermanager.h>
#include <srchilite/instances.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/langmap.h>
#include <srchilite/settings.h>
#include <srchilite/sourcehighlighter.h>

#include <boost/make_shared.hpp>

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThreadPool>

#include <atomic>
#include <map>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace tolven::markdown {

namespace {

// Looks per source-highlight element; index 0 is plain text.
struct Look
{
    const char *element;
    const char *light;
    const char *dark;
    bool bold = false;
    bool italic = false;
};

const Look kLooks[] = {
    {"normal", "#24292e", "#d4d4d4"},
    {"keyword", "#0033b3", "#cc7832", true},
    {"type", "#007a7a", "#4ec9b0"},
    {"usertype", "#007a7a", "#4ec9b0"},
    {"classname", "#007a7a", "#4ec9b0"},
    {"string", "#067d17", "#ce9178"},
    {"regexp", "#b3541e", "#d16969"},
    {"specialchar", "#0037a6", "#d7ba7d"},
    {"comment", "#8c8c8c", "#6a9955", false, true},
    {"number", "#1750eb", "#b5cea8"},
    {"preproc", "#9e880d", "#c586c0"},
    {"symbol", "#5c5c5c", "#d4d4d4"},
    {"function", "#00627a", "#dcdcaa"},
    {"cbracket", "#5c5c5c", "#d4d4d4"},
    {"todo", "#b000b0", "#ff79c6", true},
    {"variable", "#871094", "#9cdcfe"},
    {"predef_var", "#871094", "#9cdcfe"},
    {"predef_func", "#00627a", "#dcdcaa"},
    {"label", "#9e880d", "#c586c0"},
    {"property", "#871094", "#9cdcfe"},
    {"url", "#0033b3", "#569cd6"},
    {"attribute", "#174ad4", "#9cdcfe"},
    {"value", "#067d17", "#ce9178"},
};

// What the formatters write: the line's bytes and each byte's look.
struct Sink
{
    std::string bytes;
    std::vector<unsigned char> looks;
};

Sink &sink()
{
    static Sink s;
    return s;
}

class LookFormatter : public srchilite::Formatter
{
public:
    explicit LookFormatter(unsigned char look) : m_look(look) {}
    void format(const std::string &s, const srchilite::FormatterParams *) override
    {
        Sink &out = sink();
        out.bytes += s;
        out.looks.insert(out.looks.end(), s.size(), m_look);
    }

private:
    unsigned char m_look;
};

const srchilite::FormatterManager &formatters()
{
    static srchilite::FormatterManager *manager = [] {
        auto *m = new srchilite::FormatterManager(srchilite::FormatterPtr(new LookFormatter(0)));
        for (std::size_t i = 1; i < std::size(kLooks); ++i)
            m->addFormatter(kLooks[i].element,
                            srchilite::FormatterPtr(new LookFormatter(static_cast<unsigned char>(i))));
        return m;
    }();
    return *manager;
}

QString openTag(unsigned char look, CodeTheme theme)
{
    const Look &l = kLooks[look];
    QString tag = u"<span style=\"color:"_s + QLatin1String(theme == CodeTheme::Dark ? l.dark : l.light);
    if (l.bold)
        tag += u";font-weight:bold"_s;
    if (l.italic)
        tag += u";font-style:italic"_s;
    return tag + u"\">"_s;
}

// The sink's line as rich text, each code point in the look of its first byte (a token
// boundary inside a multi-byte character cannot split it).
QString lineHtml(CodeTheme theme)
{
    const Sink &s = sink();
    const QString text = QString::fromStdString(s.bytes);
    QString out;
    qsizetype byte = 0;
    qsizetype runStart = 0;
    int runLook = -1;
    auto flush = [&](qsizetype end) {
        if (end <= runStart)
            return;
        const QString escaped = escapeCode(QStringView(text).mid(runStart, end - runStart));
        if (runLook <= 0)
            out += escaped;
        else
            out += openTag(uchar(runLook), theme) + escaped + u"</span>"_s;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int look = byte < qsizetype(s.looks.size()) ? s.looks[size_t(byte)] : 0;
        if (look != runLook) {
            flush(i);
            runStart = i;
            runLook = look;
        }
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()) {
            ++i;
            byte += 4;
        } else {
            byte += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
    }
    flush(text.size());
    return out;
}

QString plainLine(QStringView line) { return escapeCode(line); }

// Qt's rich-text reader drops a line feed right after the opening tag and one right before
// the closing tag; one of each is added so blank first and last lines of the code stay.
QString blockOpening(CodeTheme theme)
{
    return u"<div style=\"white-space:pre;color:"_s +
           QLatin1String(theme == CodeTheme::Dark ? kLooks[0].dark : kLooks[0].light) + u"\">\n"_s;
}

const QLatin1String kBlockClosing("\n</div>");

// Guards what source-highlight shares between the preloading worker and the UI thread: its
// language map and definition manager, our caches of both, and the states' id counter (a
// highlight may copy a state).
QMutex &sharedStateMutex()
{
    static QMutex mutex;
    return mutex;
}

std::map<QString, srchilite::HighlightStatePtr> &states()
{
    static std::map<QString, srchilite::HighlightStatePtr> map;
    return map;
}

srchilite::HighlightStatePtr mainStateFor(const QString &langFile)
{
    QMutexLocker lock(&sharedStateMutex());
    std::map<QString, srchilite::HighlightStatePtr> &states = markdown::states();
    const auto found = states.find(langFile);
    if (found != states.end())
        return found->second;
    srchilite::HighlightStatePtr state;
    try {
        state = srchilite::Instances::getLangDefManager()->getHighlightState(
            CodeHighlighter::dataDirectory().toStdString(), langFile.toStdString());
    } catch (const std::exception &e) {
        qCWarning(lcApp).noquote() << "code highlighting unavailable for" << langFile << ":" << e.what();
    } catch (...) {
        qCWarning(lcApp).noquote() << "code highlighting unavailable for" << langFile;
    }
    states.emplace(langFile, state);
    return state;
}

} // namespace

QString CodeHighlighter::dataDirectory()
{
    static const QString dir = [] {
        const QString d = QString::fromStdString(srchilite::Settings::retrieveDataDir());
        if (QFileInfo::exists(d + u"/lang.map"_s))
            return d;
        qCWarning(lcApp).noquote() << "source-highlight data files not found in" << d
                                   << "- code shows uncoloured";
        return QString();
    }();
    return dir;
}

QString CodeHighlighter::languageFile(const QString &language)
{
    static QHash<QString, QString> known;
    const QString key = language.trimmed().toLower();
    if (key.isEmpty() || key == u"plain"_s || dataDirectory().isEmpty())
        return QString();
    QMutexLocker lock(&sharedStateMutex());
    const auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    QString file;
    try {
        file =
            QString::fromStdString(srchilite::Instances::getLangMap()->getMappedFileName(key.toStdString()));
    } catch (...) {
        qCWarning(lcApp) << "source-highlight language map unreadable";
    }
    if (file == u"nohilite.lang"_s)
        file.clear();
    known.insert(key, file);
    return file;
}

QString CodeHighlighter::highlight(QStringView code, const QString &language, CodeTheme theme)
{
    CodeHighlightSession session(language, theme);
    return session.highlight(code);
}

void CodeHighlighter::preload(const QStringList &languages)
{
    QThreadPool::globalInstance()->start([languages] {
        for (const QString &language : languages) {
            const QString file = languageFile(language);
            if (!file.isEmpty())
                mainStateFor(file);
        }
    });
}

QStringList CodeHighlighter::usualLanguages()
{
    // Common in answers and slow to read (3 to 12 ms warm, several times that from disk); a
    // definition held costs 0.1 to 2.4 MiB, so rarer or quick ones are read when met.
    return {u"python"_s, u"javascript"_s, u"cpp"_s, u"java"_s, u"html"_s, u"sql"_s, u"go"_s};
}

bool CodeHighlighter::isLoaded(const QString &language)
{
    const QString file = languageFile(language);
    if (file.isEmpty())
        return true;
    QMutexLocker lock(&sharedStateMutex());
    return states().count(file) > 0;
}

struct CodeHighlightSession::Impl
{
    struct Line
    {
        QString text;
        qsizetype htmlEnd = 0;              // where its rich text ends in html
        srchilite::HighlightStatePtr state; // after the line
        srchilite::HighlightStateStackPtr stack;
    };

    QString language;
    CodeTheme theme;
    srchilite::HighlightStatePtr mainState;
    std::unique_ptr<srchilite::SourceHighlighter> highlighter;
    std::vector<Line> lines;
    CodeLineMarks marks; // one for each of lines
    QString doneText;    // all lines but the last, each with its line feed
    // The result, grown and cut in place (a streamed block rewrites only its end).
    QString html;
    int fresh = 0;
};

CodeHighlightSession::CodeHighlightSession(const QString &language, CodeTheme theme)
    : d(std::make_unique<Impl>())
{
    d->language = language;
    d->theme = theme;
    const QString file = CodeHighlighter::languageFile(language);
    if (!file.isEmpty())
        d->mainState = mainStateFor(file);
    if (d->mainState) {
        d->highlighter = std::make_unique<srchilite::SourceHighlighter>(d->mainState);
        d->highlighter->setFormatterManager(&formatters());
    }
}

CodeHighlightSession::~CodeHighlightSession() = default;

const QString &CodeHighlightSession::language() const { return d->language; }
CodeTheme CodeHighlightSession::theme() const { return d->theme; }
int CodeHighlightSession::linesHighlightedLastTime() const { return d->fresh; }
const CodeLineMarks &CodeHighlightSession::lineMarks() const { return d->marks; }
CodeLineMarks CodeHighlightSession::takeLineMarks() { return std::exchange(d->marks, {}); }

namespace {
quint64 nextStamp()
{
    static std::atomic<quint64> last{0};
    return ++last;
}
} // namespace

const QString &CodeHighlightSession::highlight(QStringView code)
{
    std::vector<Impl::Line> &lines = d->lines;
    // Cached lines are kept while the code still begins with them. A streamed block only
    // grows, so all lines but the last are usually kept at the cost of one comparison.
    size_t kept = 0;
    qsizetype pos = 0;
    if (!lines.empty() && code.startsWith(d->doneText)) {
        kept = lines.size() - 1;
        pos = d->doneText.size();
    } else {
        d->doneText.clear();
    }
    bool ends = false; // the code ends with the last kept line
    for (; kept < lines.size(); ++kept) {
        const qsizetype end = code.indexOf(u'\n', pos);
        if (code.sliced(pos, (end < 0 ? code.size() : end) - pos) != lines[kept].text)
            break;
        if (end < 0) {
            ++kept;
            ends = true;
            break;
        }
        d->doneText += lines[kept].text + u'\n';
        pos = end + 1;
    }
    d->fresh = 0;
    if (ends && kept == lines.size() && !d->html.isEmpty())
        return d->html; // unchanged
    lines.resize(kept);
    d->marks.starts.resize(kept);
    d->marks.stamps.resize(kept);
    if (kept == 0)
        d->html = blockOpening(d->theme);
    else
        d->html.truncate(lines.back().htmlEnd);
    if (!ends) {
        srchilite::SourceHighlighter *hl = d->highlighter.get();
        if (hl) {
            if (kept == 0) {
                hl->setCurrentState(d->mainState);
                hl->setStateStack(boost::make_shared<srchilite::HighlightStateStack>());
            } else {
                const Impl::Line &last = lines.back();
                hl->setCurrentState(last.state);
                hl->setStateStack(boost::make_shared<srchilite::HighlightStateStack>(*last.stack));
            }
        }
        // Uncontended but for the moments a preload is reading a definition.
        QMutexLocker lock(hl ? &sharedStateMutex() : nullptr);
        const quint64 stamp = nextStamp();
        while (true) {
            const qsizetype end = code.indexOf(u'\n', pos);
            Impl::Line line;
            line.text = code.sliced(pos, (end < 0 ? code.size() : end) - pos).toString();
            if (!lines.empty())
                d->html += u'\n';
            d->marks.starts.push_back(d->html.size());
            d->marks.stamps.push_back(stamp);
            if (hl) {
                sink().bytes.clear();
                sink().looks.clear();
                hl->highlightParagraph(line.text.toStdString());
                d->html += lineHtml(d->theme);
                line.state = hl->getCurrentState();
                line.stack = boost::make_shared<srchilite::HighlightStateStack>(*hl->getStateStack());
            } else {
                d->html += plainLine(line.text);
            }
            line.htmlEnd = d->html.size();
            ++d->fresh;
            if (end >= 0)
                d->doneText += line.text + u'\n';
            lines.push_back(std::move(line));
            if (end < 0)
                break;
            pos = end + 1;
        }
    }
    d->html += kBlockClosing;
    return d->html;
}

} // namespace tolven::markdown
