#pragma once
// Turns the chat proxy's reply body, chunk by chunk, into streamed chunks. Bytes are cut
// into lines at line feeds and only complete lines are decoded, so a character whose bytes
// arrive in two chunks is read whole. A reply that is a JSON object with "code" 141 or 209
// is reported as such; a reply with nothing readable is reported at its end.

#include "chat_records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

namespace tolven::openai {

class ChatSseParser
{
public:
    // A longer line without a line feed ends the reading: the reply is broken or hostile.
    static constexpr qsizetype kMaxLineBytes = 1024 * 1024;

    struct Sink
    {
        std::function<void(ChatCTResponseSSE &&)> event;
        // A body that is a JSON object with "code" 141 or 209; body is the whole reply text.
        std::function<void(int code, const QString &body)> codeObject;
    };

    enum class Outcome {
        Readable,   // at least one event, or "[DONE]"
        CodeObject, // a code 141 or 209 object was reported
        Unreadable, // nothing of the above; errorText says why
    };
    struct End
    {
        Outcome outcome = Outcome::Readable;
        QString errorText; // Unreadable: the body's "error" text, or empty
    };

    explicit ChatSseParser(Sink sink);

    // Lines are not events (a reply status outside 2xx): only a code object is looked for.
    void setCodeOnly(bool on) { m_codeOnly = on; }
    void feed(QByteArrayView chunk);
    // The body has ended: a last line without its line feed is handled now.
    End finish();

    int eventCount() const { return m_events; }
    int skippedLines() const { return m_skipped; }
    bool sawDone() const { return m_sawDone; }
    // A line grew past kMaxLineBytes; everything fed after it is ignored.
    bool lineTooLong() const { return m_lineTooLong; }

private:
    enum class LineResult { Next, Done };
    LineResult handleLine(QByteArrayView line);
    bool tryCodeObject();

    Sink m_sink;
    QByteArray m_pending;    // bytes after the last line feed
    qsizetype m_scanned = 0; // bytes of m_pending already known to hold no line feed
    QByteArray m_body;       // the reply so far, kept while nothing readable has come
    bool m_codeOnly = false;
    bool m_codeHandled = false;
    bool m_readable = false;
    bool m_sawDone = false;
    bool m_bodyTooLong = false;
    bool m_lineTooLong = false;
    int m_events = 0;
    int m_skipped = 0;
};

} // namespace tolven::openai
