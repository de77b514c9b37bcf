/*
 * Runs streamed chat requests against the chat proxy. ChatGPTSEEAPI builds the request and a
 * ChatReplyStream, which owns the network reply, two timers and the SSE parser. The reply's
 * signals drive onRequestSent, onHeaders, onReadyRead and onFinished. Every ending (normal end,
 * error, time-out, cancel, overlong line) passes through close, which emits closed once and
 * deletes the stream. A failure the stream causes itself is stored in m_pendingFailure before the
 * reply is aborted, so onFinished reports that cause rather than the abort. Streams are direct
 * children of the API object; cancelAll and runningCount find them that way.
 */
#include "chat_gpt_see_api.h"

#include "chat_support.h"
#include "http.h"
#include "logger.h"
#include "parse_retry.h"

#include <tolven/core/clock.h>
#include <tolven/core/log.h>
#include <tolven/core/net.h>
#include <tolven/core/settings.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace tolven::openai {

// ---------------------------------------------------------------- ChatCancelToken

void ChatCancelToken::cancel()
{
    // A second cancel emits nothing, so a stream's onCancelled runs at most once per token.
    if (m_cancelled)
        return;
    m_cancelled = true;
    Q_EMIT cancelled();
}

// ---------------------------------------------------------------- ChatReplyStream

ChatReplyStream::ChatReplyStream(QObject *parent)
    : QObject(parent)
    , m_connectTimer(new ClockTimer(this))
    , m_receiveTimer(new ClockTimer(this))
{
    // Covers connecting and sending, and is stopped once the request is sent or usable headers
    // arrive. Example: 10 000 ms gives "The connection timed out after 10 s."
    connect(m_connectTimer, &ClockTimer::timeout, this, [this] {
        failTransport(QStringLiteral("The connection timed out after %1 s.").arg(
            ChatGPTSEEAPI::kConnectTimeoutMs / 1000));
    });
    connect(m_receiveTimer, &ClockTimer::timeout, this, [this] {
        failTransport(QStringLiteral("No reply within %1 s.").arg(ChatGPTSEEAPI::kReceiveTimeoutMs / 1000));
    });
}

// Reached only when the stream is destroyed while it still holds a reply, because close clears
// m_reply first. Disconnecting before the abort keeps the reply's finished signal from reaching
// this object during destruction.
ChatReplyStream::~ChatReplyStream()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void ChatReplyStream::start(QNetworkAccessManager *nam, const QNetworkRequest &request,
                            const QByteArray &payload, ChatCancelToken *cancel,
                            std::function<void(int)> onCode209)
{
    // The token is the stream's own child (made by newCancelToken(stream)), so it lives exactly as
    // long as the stream.
    m_cancel = cancel;
    connect(m_cancel, &ChatCancelToken::cancelled, this, &ChatReplyStream::onCancelled);
    m_onCode209 = std::move(onCode209);
    ChatSseParser::Sink sink;
    // The first parsed event stops the receive timer. Nothing restarts it afterwards, so later
    // pieces are not timed.
    sink.event = [this](ChatCTResponseSSE &&e) {
        m_receiveTimer->stop();
        Q_EMIT eventReceived(e);
    };
    // m_codeSeen tells onCancelled that a code object has already been answered.
    sink.codeObject = [this](int code, const QString &body) {
        m_receiveTimer->stop();
        m_codeSeen = true;
        if (code == parse::ParseError::ScriptError) {
            Q_EMIT error(ChatStreamError{ChatStreamError::Kind::Server, body, {}});
        } else if (code == parse::ParseError::InvalidSessionToken && m_onCode209) {
            // Signing out cancels running replies, this one too: not from inside its parser.
            QMetaObject::invokeMethod(
                parent(), [handler = m_onCode209] { handler(parse::ParseError::InvalidSessionToken); },
                Qt::QueuedConnection);
        }
    };
    m_parser = std::make_unique<ChatSseParser>(std::move(sink));

    m_reply = nam->post(request, payload);
    net::logRefusedRedirect(m_reply, "chat proxy");
    // Started together with the post, so a request that never gets out fails after 10 s.
    m_connectTimer->start(ChatGPTSEEAPI::kConnectTimeoutMs);
    connect(m_reply, &QNetworkReply::requestSent, this, &ChatReplyStream::onRequestSent);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &ChatReplyStream::onHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &ChatReplyStream::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &ChatReplyStream::onFinished);
}

// Returns early when the headers already switched to the receive window, or when the connect timer
// is no longer running. This way the 180 s window is started at most once.
void ChatReplyStream::onRequestSent()
{
    // Connected and sent: from here the reply's first data has 180 s.
    if (m_begun || !m_connectTimer->isActive())
        return;
    m_connectTimer->stop();
    m_receiveTimer->start(ChatGPTSEEAPI::kReceiveTimeoutMs);
}

void ChatReplyStream::onHeaders()
{
    // Takes effect once: m_begun is set below, and onReadyRead and onFinished call this too in
    // case the metaDataChanged signal came too early to carry a status.
    if (m_begun || m_closed || !m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A redirect's own answer is not the reply (a refused one fails the request).
    if (!status.isValid() ||
        (status.toInt() >= 300 && status.toInt() <= 399 && m_reply->hasRawHeader("Location")))
        return;
    m_begun = true;
    // Headers alone are no reply: the 180 s to the first data line keep running.
    if (m_connectTimer->isActive()) {
        m_connectTimer->stop();
        m_receiveTimer->start(ChatGPTSEEAPI::kReceiveTimeoutMs);
    }
    m_status = status.toInt();
    qCDebug(lcNet) << "chat reply status" << m_status
                   << m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    // A proxy may answer an error code object with any status; only 2xx carries events.
    m_parser->setCodeOnly(m_status < 200 || m_status > 299);
}

// Data can arrive before a usable status has been read, so the headers are tried first. Without
// one, the data stays buffered in the reply until a later call.
void ChatReplyStream::onReadyRead()
{
    if (m_closed || !m_reply)
        return;
    if (!m_begun)
        onHeaders();
    if (!m_begun)
        return;
    m_parser->feed(m_reply->readAll());
    // Checked after every feed, so the download stops as soon as the parser flags an endless line.
    failIfLineTooLong();
}

void ChatReplyStream::failIfLineTooLong()
{
    if (!m_parser->lineTooLong() || m_pendingFailure || m_closed)
        return;
    // What came before stays with the answer; the rest of the body is not read.
    m_pendingFailure =
        ChatStreamError{ChatStreamError::Kind::Body,
                        QStringLiteral("The reply has a line longer than 1 MB without a line feed."), {}};
    // Aborting a running reply makes it emit finished, which reports the pending failure. A reply
    // that is no longer running will not emit finished again, so onFinished is called directly.
    if (m_reply && m_reply->isRunning())
        m_reply->abort();
    else
        onFinished();
}

// Reached from the reply's finished signal or directly after a self-made failure; once m_closed is
// set, every later call does nothing.
void ChatReplyStream::onFinished()
{
    if (m_closed)
        return;
    m_connectTimer->stop();
    m_receiveTimer->stop();
    // Any emit may let a listener delete this stream, so self is checked after each emit before
    // any member is touched.
    QPointer<ChatReplyStream> self(this);
    if (m_pendingFailure) {
        Q_EMIT error(*m_pendingFailure);
        if (self)
            close();
        return;
    }
    if (!m_begun)
        onHeaders();
    if (!m_begun) {
        // Picks the most specific reason: a refused redirect, then the reply's own error text,
        // else empty.
        const QString why = net::refusedRedirect(m_reply) ? QString::fromLatin1(net::kRefusedRedirectText)
                            : m_reply                     ? m_reply->errorString()
                                                          : QString();
        Q_EMIT error(
            ChatStreamError{ChatStreamError::Kind::Transport, QStringLiteral("The connection failed."), why});
        if (self)
            close();
        return;
    }
    // Reads whatever came after the last readyRead, so the end of the body reaches the parser
    // before finish().
    if (m_reply && m_reply->bytesAvailable() > 0)
        m_parser->feed(m_reply->readAll());
    if (!self)
        return;
    if (m_parser->lineTooLong()) {
        failIfLineTooLong();
        return;
    }

    // Example: status 200 with a network error means the body was cut after it had begun, so a
    // Body error follows. A 2xx reply that ends cleanly goes on to finish() below.
    const bool ok2xx = m_status >= 200 && m_status <= 299;
    if (ok2xx && m_reply && m_reply->error() != QNetworkReply::NoError) {
        qCDebug(lcNet) << "chat reply broke off:" << m_reply->errorString();
        Q_EMIT error(ChatStreamError{ChatStreamError::Kind::Body, QStringLiteral("The reply broke off."),
                                                                                 m_reply->errorString()});
        if (self)
            close();
        return;
    }
    const ChatSseParser::End end = m_parser->finish();
    if (!self)
        return;
    // A non-2xx reply that did not end in a code object is a Transport error carrying the parser's
    // text; a code object was already answered by the sink. A 2xx reply with nothing readable is
    // Unreadable. Every other ending is a normal end, and only close follows.
    if (!ok2xx && end.outcome != ChatSseParser::Outcome::CodeObject) {
        Q_EMIT error(ChatStreamError{ChatStreamError::Kind::Transport,
                                     QStringLiteral("The server answered with status %1.").arg(m_status),
                                                    end.errorText});
    } else if (ok2xx && end.outcome == ChatSseParser::Outcome::Unreadable) {
        Q_EMIT error(ChatStreamError{ChatStreamError::Kind::Unreadable, end.errorText, {}});
    }
    if (self)
        close();
}

void ChatReplyStream::onCancelled()
{
    if (m_closed)
        return;
    if (m_codeSeen) {
        // The reply was a code object, already answered: nothing more to report.
        close();
        return;
    }
    // Before the reply began, a cancel counts as no reply at all (Transport); after it began, as a
    // cut-off body (Body).
    if (m_begun)
        m_pendingFailure =
            ChatStreamError{ChatStreamError::Kind::Body, QStringLiteral("The request was cancelled."), {}};
    else
        m_pendingFailure = ChatStreamError{ChatStreamError::Kind::Transport,
                                           QStringLiteral("The request was cancelled."), {}};
    if (m_reply && m_reply->isRunning())
        m_reply->abort();
    else
        onFinished();
}

// The first failure wins: a time-out after a cancel or an overlong line does not replace it.
void ChatReplyStream::failTransport(const QString &message, const QString &underlying)
{
    if (m_closed || m_pendingFailure)
        return;
    m_pendingFailure = ChatStreamError{ChatStreamError::Kind::Transport, message, underlying};
    if (m_reply && m_reply->isRunning())
        m_reply->abort();
    else
        onFinished();
}

// The single way out. It stops both timers, releases the reply without aborting it, emits closed
// and schedules the stream's own deletion. m_closed then turns every other handler into a no-op.
void ChatReplyStream::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_connectTimer->stop();
    m_receiveTimer->stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    Q_EMIT closed();
    deleteLater();
}

// ---------------------------------------------------------------- ChatGPTSEEAPI

ChatGPTSEEAPI::ChatGPTSEEAPI(QNetworkAccessManager *nam, QObject *parent)
    : QObject(parent)
    , m_nam(nam ? nam : MyHttpOverrides::client())
{
    Logger::builder();
    // Each stream copies the handler in start, so setInvalidSessionHandler only affects requests
    // started later.
    m_onCode209 = [](int code) { parseError(code); };
}

ChatGPTSEEAPI::~ChatGPTSEEAPI() = default;

// Example: hostname h and body {"a":1} give
// {"hostname":"h","path":"/v1/chat/completions","method":"POST","body":{"a":1}}. The body is added
// raw, so it stays a JSON object and is not quoted as a string.
QByteArray ChatGPTSEEAPI::chatProxyEnvelope(const QString &hostname, const QByteArray &body)
{
    OrderedJson o;
    o.add(QStringLiteral("hostname"), hostname);
    o.add(QStringLiteral("path"), kApiPath);
    o.add(QStringLiteral("method"), QStringLiteral("POST"));
    o.addRaw(QStringLiteral("body"), body);
    return o.toBytes();
}

// Only the newest token is kept, and it replaces the previous one. Since m_cancel is a QPointer,
// it turns null when the token's owner deletes it.
ChatCancelToken *ChatGPTSEEAPI::newCancelToken(QObject *owner)
{
    auto *token = new ChatCancelToken(owner);
    m_cancel = token;
    m_everStarted = true;
    return token;
}

ChatReplyStream *ChatGPTSEEAPI::onChatCompletionSSE(const ChatCompleteText &request,
                                                    const QString &sessionToken)
{
    // Parented to this object so cancelAll and runningCount can find it.
    auto *stream = new ChatReplyStream(this);
    ChatCancelToken *cancel = newCancelToken(stream);

    const QByteArray body = request.toRequestBody();
    // The body holds the user's words: the log gets its shape only.
    chatLog(
        QStringLiteral("request body : %1 messages, %2 bytes").arg(request.messages.size()).arg(body.size()));

    const DeploymentSettings &settings = DeploymentSettings::current();
    // Only the path of the configured address is replaced, by "/"; the API path travels inside the
    // envelope.
    QUrl url(settings.chatProxyUrl);
    url.setPath(QStringLiteral("/"));
    QNetworkRequest req(url);
    req.setRawHeader("X-Parse-Application-Id", settings.applicationId.toUtf8());
    req.setRawHeader("X-Parse-REST-API-Key", settings.restApiKey.toUtf8());
    req.setRawHeader("X-Parse-Session-Token", sessionToken.toUtf8());
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Every request goes to the network; a cached reply is never used.
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    net::keepToOrigin(req);
    stream->start(m_nam, req, chatProxyEnvelope(settings.chatApiHost, body), cancel, m_onCode209);
    return stream;
}

// Returns true once any request has been started, even when the latest token is gone or was
// already cancelled.
bool ChatGPTSEEAPI::cancelAIGenerate()
{
    chatLog(QStringLiteral("stop openAI"));
    if (!m_everStarted)
        return false;
    if (m_cancel)
        m_cancel->cancel();
    return true;
}

// A closed stream stays a child until its deleteLater runs, so closed streams are skipped.
void ChatGPTSEEAPI::cancelAll()
{
    const auto streams = findChildren<ChatReplyStream *>(Qt::FindDirectChildrenOnly);
    for (ChatReplyStream *s : streams) {
        if (!s->isClosed())
            s->cancelToken()->cancel();
    }
}

int ChatGPTSEEAPI::runningCount() const
{
    int n = 0;
    for (ChatReplyStream *s : findChildren<ChatReplyStream *>(Qt::FindDirectChildrenOnly))
        n += s->isClosed() ? 0 : 1;
    return n;
}

} // namespace tolven::openai
