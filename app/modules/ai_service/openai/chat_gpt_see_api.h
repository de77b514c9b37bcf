#pragma once
// The program's one client of the chat proxy: wraps a chat-completions request into the
// proxy envelope, posts it with the backend headers and the session token, and hands the
// streamed reply out event by event. It keeps the cancel token of the latest request.

#include "chat_records.h"
#include "chat_sse_parser.h"

#include <QMetaType>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace tolven {
class ClockTimer;
}

namespace tolven::openai {

struct ChatStreamError
{
    enum class Kind {
        Transport = 1,  // no reply: connection, time-out, status outside 2xx, cancel before the reply
        Server = 2,     // a code 141 object; message is the whole reply text
        Body = 3,       // the body broke off after the reply had begun (also a cancel then)
        Unreadable = 4, // the reply ended with nothing readable; message is its "error" text or empty
    };
    Kind kind = Kind::Transport;
    QString message;
    QString underlying; // Transport: the underlying error, empty when there is none
};

// Cancels one request.
class ChatCancelToken : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void cancel();
    bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

// The reply of one request. Events come in order; an error may follow; closed() comes
// last, always (also after a transport failure), and the stream then deletes itself.
class ChatReplyStream : public QObject
{
    Q_OBJECT
public:
    ~ChatReplyStream() override;

    bool hasBegun() const { return m_begun; }
    bool isClosed() const { return m_closed; }
    ChatCancelToken *cancelToken() const { return m_cancel; }

Q_SIGNALS:
    void eventReceived(const tolven::openai::ChatCTResponseSSE &event);
    void error(const tolven::openai::ChatStreamError &error);
    void closed();

private:
    friend class ChatGPTSEEAPI;
    explicit ChatReplyStream(QObject *parent);
    void start(QNetworkAccessManager *nam, const QNetworkRequest &request, const QByteArray &payload,
               ChatCancelToken *cancel, std::function<void(int)> onCode209);
    void onRequestSent();
    void onHeaders();
    void onReadyRead();
    void onFinished();
    void failIfLineTooLong();
    void onCancelled();
    void failTransport(const QString &message, const QString &underlying = {});
    void close();

    QPointer<QNetworkReply> m_reply;
    ChatCancelToken *m_cancel = nullptr;
    ClockTimer *m_connectTimer;
    ClockTimer *m_receiveTimer;
    std::unique_ptr<ChatSseParser> m_parser;
    std::function<void(int)> m_onCode209;
    std::optional<ChatStreamError> m_pendingFailure; // set before we abort the reply ourselves
    int m_status = 0;
    bool m_begun = false;
    bool m_closed = false;
    bool m_codeSeen = false;
};

class ChatGPTSEEAPI : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kConnectTimeoutMs = 10'000;
    static constexpr qint64 kReceiveTimeoutMs = 180'000;
    static inline const QString kApiPath = QStringLiteral("/v1/chat/completions");

    // nam nullptr: the program's shared HTTP client.
    explicit ChatGPTSEEAPI(QNetworkAccessManager *nam = nullptr, QObject *parent = nullptr);
    ~ChatGPTSEEAPI() override;

    // Starts the request and returns its reply stream; the POST goes out once control is
    // back in the event loop, so listeners attached right after the call miss nothing.
    ChatReplyStream *onChatCompletionSSE(const ChatCompleteText &request, const QString &sessionToken);
    // Makes the token of a new request and keeps it as the latest.
    ChatCancelToken *newCancelToken(QObject *owner);
    // Cancels the latest request; false when no request was ever started.
    bool cancelAIGenerate();
    // Cancels every running request (sign-out).
    void cancelAll();
    int runningCount() const;

    // What to do with a code 209 reply; by default parseError(209).
    void setInvalidSessionHandler(std::function<void(int)> handler) { m_onCode209 = std::move(handler); }

    // The proxy envelope around a request body, keys "hostname", "path", "method", "body".
    static QByteArray chatProxyEnvelope(const QString &hostname, const QByteArray &body);

private:
    QNetworkAccessManager *m_nam;
    QPointer<ChatCancelToken> m_cancel;
    bool m_everStarted = false;
    std::function<void(int)> m_onCode209;
};

} // namespace tolven::openai

Q_DECLARE_METATYPE(tolven::openai::ChatCTResponseSSE)
Q_DECLARE_METATYPE(tolven::openai::ChatStreamError)
