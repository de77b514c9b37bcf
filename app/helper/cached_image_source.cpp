/*
 * Maps an address set from QML to a local cached file. setUrl bumps m_generation and starts load,
 * which awaits the image cache and reports through finish. finish emits each signal only when its
 * value really changes.
 */
#include "cached_image_source.h"

#include "image_cache.h"

#include <QPointer>

namespace tolven {

CachedImageSource::CachedImageSource(QObject *parent) : QObject(parent) {}

void CachedImageSource::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    Q_EMIT urlChanged();
    // Captured before the await so that load can compare it afterwards. Setting A and then B gives
    // 1 and 2, so A's late answer is dropped.
    const quint64 generation = ++m_generation;
    if (url.isEmpty()) {
        finish(QUrl(), Null);
        return;
    }
    finish(QUrl(), Loading);
    load(url, generation);
}

QCoro::Task<> CachedImageSource::load(QString url, quint64 generation)
{
    // The QPointer tells whether the object was deleted during the await.
    QPointer<CachedImageSource> self(this);
    const ImageCache::Entry entry = co_await ImageCache::instance().fetch(QUrl(url));
    // A newer address may have come meanwhile: only the latest answer counts.
    if (!self || self->m_generation != generation)
        co_return;
    if (entry.ok())
        self->finish(QUrl::fromLocalFile(entry.path), Ready);
    else
        self->finish(QUrl(), Error);
}

void CachedImageSource::finish(const QUrl &source, Status status)
{
    if (m_source != source) {
        m_source = source;
        Q_EMIT sourceChanged();
    }
    if (m_status != status) {
        m_status = status;
        Q_EMIT statusChanged();
    }
}

} // namespace tolven
