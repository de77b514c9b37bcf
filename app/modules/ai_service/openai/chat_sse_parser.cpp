/*
 * Cuts the reply into lines at line feeds, decodes each "data: " line as a streamed chunk and
 * hands it to the sink. Until the first event or "[DONE]", it also keeps the raw body, so that a
 * plain JSON object carrying the ScriptError or InvalidSessionToken code is caught as soon as it
 * is complete. m_pending holds the unfinished line and m_scanned how much of it has been searched
 * already. Once a code object is handled, code-only mode is on or a line grows too long, feed()
 * stops decoding. finish() decodes the last unterminated line and chooses the outcome, falling
 * back to the body's "error" text.
 */
#include "chat_sse_parser.h"

#include "logger.h"

#include <tolven/core/log.h>
#include <tolven/parse/parse_error.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace tolven::openai {

namespace {
// A code object is small; a longer body without events is unreadable anyway.
constexpr qsizetype kMaxKeptBody = 256 * 1024;
constexpr QByteArrayView kDataPrefix("data: ");
constexpr QByteArrayView kDone("[DONE]");

// Only space, LF, CR and tab are stripped from either end; for example "\r\n{...}\n" becomes
// "{...}".
QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\n' || v.front() == '\r' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\n' || v.back() == '\r' || v.back() == '\t'))
        v.chop(1);
    return v;
}
} // namespace

ChatSseParser::ChatSseParser(Sink sink) : m_sink(std::move(sink)) {}

bool ChatSseParser::tryCodeObject()
{
    // The brace check keeps a full JSON parse off every chunk of a body that cannot be a single
    // object, such as one that starts with "data: ".
    const QByteArrayView body = trimmed(m_body);
    if (body.isEmpty() || body.front() != '{' || body.back() != '}')
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(body.toByteArray());
    if (!doc.isObject())
        return false;
    const QJsonValue code = doc.object().value(QStringLiteral("code"));
    if (!code.isDouble())
        return false;
    // Any other code, or a code that is not a number, leaves the body to be read as lines or
    // judged again in finish().
    const int c = code.toInt();
    if (c != parse::ParseError::ScriptError && c != parse::ParseError::InvalidSessionToken)
        return false;
    // From here on every feed() returns before reading lines, and finish() reports CodeObject.
    m_codeHandled = true;
    qCDebug(lcNet) << "chat reply carries error code" << c;
    Logger::instance().log(QStringLiteral("it.data.stream has Error: ") + QString::number(c));
    if (m_sink.codeObject)
        m_sink.codeObject(c, QString::fromUtf8(m_body));
    return true;
}

void ChatSseParser::feed(QByteArrayView chunk)
{
    if (chunk.isEmpty() || m_lineTooLong)
        return;
    // Once the body passes kMaxKeptBody it is dropped for good and never tried as a code object
    // again; line reading goes on regardless.
    if (!m_readable && !m_codeHandled && !m_bodyTooLong) {
        if (m_body.size() + chunk.size() > kMaxKeptBody) {
            m_bodyTooLong = true;
            m_body.clear();
        } else {
            m_body.append(chunk);
            // Returning here keeps the code object's own bytes from also being decoded as lines.
            if (tryCodeObject())
                return;
        }
    }
    // In code-only mode a chunk serves only the code-object check above and is never split into
    // lines.
    if (m_codeOnly || m_codeHandled)
        return;

    m_pending.append(chunk);
    qsizetype start = 0;
    bool done = false;
    // Only the new bytes are looked at: a line that never ends costs each chunk its own size.
    qsizetype from = m_scanned;
    for (;;) {
        const qsizetype nl = m_pending.indexOf('\n', from);
        if (nl < 0)
            break;
        from = nl + 1;
        // The view excludes the line feed; a trailing carriage return is removed in handleLine.
        const QByteArrayView line(m_pending.constData() + start, nl - start);
        start = nl + 1;
        if (handleLine(line) == LineResult::Done) {
            done = true;
            break;
        }
    }
    // "[DONE]" ends this chunk: whatever follows it in the chunk is dropped.
    if (done)
        m_pending.clear();
    else if (start > 0)
        m_pending.remove(0, start);
    // After the trim, m_pending holds only the unfinished tail, all of it searched: with "data: {"
    // (7 bytes) pending, the next chunk "}\n" is searched from offset 7.
    m_scanned = m_pending.size();
    // Only the unterminated tail counts against kMaxLineBytes, because complete lines were removed
    // just before.
    if (m_pending.size() > kMaxLineBytes) {
        m_lineTooLong = true;
        m_pending.clear();
        m_scanned = 0;
        qCWarning(lcNet) << "chat reply: a line grew past" << kMaxLineBytes
                         << "bytes without a line feed; reading stops";
    }
}

ChatSseParser::LineResult ChatSseParser::handleLine(QByteArrayView line)
{
    if (!line.isEmpty() && line.back() == '\r')
        line.chop(1);
    if (line.isEmpty())
        return LineResult::Next;
    // "data:" without the space is skipped as well.
    if (!line.startsWith(kDataPrefix))
        return LineResult::Next; // comments, event names, retry hints
    const QByteArrayView text = line.sliced(kDataPrefix.size());
    // Only the prefix is compared, so "[DONE]" followed by more text also ends the chunk; the kept
    // body is freed because the reply now counts as readable.
    if (text.startsWith(kDone)) {
        m_sawDone = true;
        m_readable = true;
        m_body.clear();
        return LineResult::Done;
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toByteArray(), &err);
    QString why;
    std::optional<ChatCTResponseSSE> event;
    if (err.error != QJsonParseError::NoError)
        why = err.errorString();
    else if (!doc.isObject())
        why = QStringLiteral("not an object");
    else
        event = ChatCTResponseSSE::fromJson(doc.object(), &why);
    if (!event) {
        // One broken line costs only itself.
        ++m_skipped;
        qCDebug(lcNet) << "chat reply: skipped an event line:" << why;
        return LineResult::Next;
    }
    ++m_events;
    // The first good event frees the kept body and ends code-object checks in feed().
    if (!m_readable) {
        m_readable = true;
        m_body.clear();
    }
    if (m_sink.event)
        m_sink.event(std::move(*event));
    return LineResult::Next;
}

ChatSseParser::End ChatSseParser::finish()
{
    // The result of this last line does not matter because reading ends here anyway.
    if (!m_codeOnly && !m_codeHandled && !m_pending.isEmpty()) {
        const QByteArray last = std::exchange(m_pending, {});
        m_scanned = 0;
        handleLine(last);
    }
    m_pending.clear();
    if (m_codeHandled)
        return {Outcome::CodeObject, {}};
    if (m_readable)
        return {Outcome::Readable, {}};
    if (!m_bodyTooLong && tryCodeObject())
        return {Outcome::CodeObject, {}};

    End end{Outcome::Unreadable, {}};
    if (!m_bodyTooLong) {
        // A body that is not a JSON object gives an empty object, leaving errorText empty;
        // {"error":{"message":"quota"}} gives "quota".
        const QJsonDocument doc = QJsonDocument::fromJson(trimmed(m_body).toByteArray());
        const QJsonValue error = doc.object().value(QStringLiteral("error"));
        if (error.isString())
            end.errorText = error.toString();
        else if (error.isObject() && error.toObject().value(QStringLiteral("message")).isString())
            end.errorText = error.toObject().value(QStringLiteral("message")).toString();
    }
    return end;
}

} // namespace tolven::openai
