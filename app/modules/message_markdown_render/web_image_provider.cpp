/*
 * Serves QML's picture requests asynchronously. Each request becomes a WebImageResponse that
 * either decodes a "data" address on the spot, refuses anything that is not a valid http or https
 * address, or fetches the address with the thread's network client and the fixed User-Agent
 * header. Decoded and fetched bytes go through the same reader, so both are scaled alike to the
 * requested size. A response holds its reply until the reply finishes; destroying or cancelling
 * the response aborts it.
 */
#include "web_image_provider.h"

#include "http.h"

#include <tolven/core/log.h>
#include <tolven/markdown/image_address.h>

#include <QBuffer>
#include <QImageReader>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlEngine>

namespace tolven {

namespace {

// Responses are made on the picture loader's thread, which runs its own event loop: each
// thread gets its own client, made with the program's standard set-up.
QNetworkAccessManager *threadClient()
{
    // Made the first time a thread asks and kept for that thread from then on, since a network
    // client is used from the thread that owns it.
    static thread_local QNetworkAccessManager *client = MyHttpOverrides::makeClient(nullptr);
    return client;
}

class WebImageResponse : public QQuickImageResponse
{
public:
    WebImageResponse(const QUrl &url, const QSize &requestedSize) : m_size(requestedSize)
    {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("data")) {
            decodeData(url.toString(QUrl::FullyEncoded));
            // Queued, because the engine connects to finished only after the provider has returned
            // this response; a finished emitted now would reach no one.
            QMetaObject::invokeMethod(this, &QQuickImageResponse::finished, Qt::QueuedConnection);
            return;
        }
        // An invalid address or any other scheme ends as an error without a request being made.
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            m_error = QStringLiteral("refused address");
            QMetaObject::invokeMethod(this, &QQuickImageResponse::finished, Qt::QueuedConnection);
            return;
        }
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(markdown::kImageUserAgent));
        m_reply = threadClient()->get(request);
        QObject::connect(m_reply, &QNetworkReply::finished, this, [this] { done(); });
    }
    ~WebImageResponse() override
    {
        // Disconnected first: abort makes the reply emit finished, which would otherwise call
        // done() on a response being destroyed.
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }
    void cancel() override
    {
        if (m_reply)
            m_reply->abort();
    }

private:
    // "data:image/png;base64,...": decoded here, nothing is read from anywhere.
    void decodeData(const QString &address)
    {
        const qsizetype comma = address.indexOf(QLatin1Char(','));
        // The five characters skipped are "data:". For "data:image/png;base64,AAAA" the head is
        // "image/png;base64" and the payload "AAAA"; without a comma the head is empty and
        // refused.
        const QString head = address.mid(5, comma < 0 ? 0 : comma - 5);
        if (comma < 0 || !head.startsWith(QLatin1String("image/"))) {
            m_error = QStringLiteral("not a picture");
            return;
        }
        const QByteArray payload = QByteArray::fromPercentEncoding(address.mid(comma + 1).toLatin1());
        const QByteArray bytes =
            head.endsWith(QLatin1String(";base64")) ? QByteArray::fromBase64(payload) : payload;
        m_image = readImage(bytes);
        if (m_image.isNull())
            m_error = QStringLiteral("not a picture");
    }

    QImage readImage(const QByteArray &bytes) const
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // A requested size makes the picture fit inside it at its own proportions: a 1000×500
        // picture asked at 200×200 is read at 200×100.
        if (m_size.isValid() && !m_size.isEmpty())
            reader.setScaledSize(reader.size().scaled(m_size, Qt::KeepAspectRatio));
        return reader.read();
    }

    void done()
    {
        QNetworkReply *reply = m_reply;
        // Cleared first so the destructor and cancel no longer touch a reply that is already being
        // deleted.
        m_reply = nullptr;
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            m_error = reply->errorString();
        } else {
            m_image = readImage(reply->readAll());
            if (m_image.isNull())
                m_error = QStringLiteral("not a picture");
        }
        Q_EMIT finished();
    }

    QSize m_size;
    QPointer<QNetworkReply> m_reply;
    QImage m_image;
    QString m_error;
};

} // namespace

void WebImageProvider::install(QQmlEngine *engine)
{
    if (engine && !engine->imageProvider(QLatin1String(kName)))
        engine->addImageProvider(QLatin1String(kName), new WebImageProvider);
}

QQuickImageResponse *WebImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    // The id is the address, percent-encoded by the QML side so "?" and "#" survive.
    return new WebImageResponse(QUrl(QUrl::fromPercentEncoding(id.toUtf8())), requestedSize);
}

} // namespace tolven
