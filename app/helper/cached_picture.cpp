/*
 * Resolves an address set from QML to a local cached file, and exposes source, status and the
 * cache's error text under one stateChanged signal. setUrl bumps m_generation and calls fetch.
 * fetch starts a detached coroutine that awaits the image cache and hands its answer to settle,
 * but only while the object lives and the generation still matches.
 */
#include "cached_picture.h"

#include "image_cache.h"

#include <QPointer>
#include <qcorotask.h>

namespace tolven {

void CachedPicture::setUrl(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    Q_EMIT urlChanged();
    ++m_generation;
    if (url.isEmpty()) {
        settle(Null, QUrl(), QString());
        return;
    }
    settle(Loading, QUrl(), QString());
    fetch(url, m_generation);
}

void CachedPicture::fetch(QString url, quint64 generation)
{
    // Not awaited by anyone: guards itself against the object going away meanwhile.
    [](QPointer<CachedPicture> self, QString url, quint64 generation) -> QCoro::Task<> {
        // self, url and generation are the lambda's parameters, not its captures, so they are
        // copied into the coroutine frame and outlive the temporary closure.
        const ImageCache::Entry entry = co_await ImageCache::instance().fetch(QUrl(url));
        if (!self || self->m_generation != generation)
            co_return;
        if (entry.ok())
            self->settle(Ready, QUrl::fromLocalFile(entry.path), QString());
        else
            self->settle(Error, QUrl(), entry.error);
    }(QPointer<CachedPicture>(this), std::move(url), generation);
}

void CachedPicture::settle(Status status, const QUrl &source, const QString &error)
{
    if (status == m_status && source == m_source && error == m_error)
        return;
    m_status = status;
    m_source = source;
    m_error = error;
    Q_EMIT stateChanged();
}

} // namespace tolven
