#include "helper/cached_picture.h"

#include "helper/image_cache.h"

#include <QPointer>

namespace tolven {

namespace {
QCoro::Task<> fetchInto(QPointer<CachedPicture> target, QUrl url, std::function<void(const QString &)> done)
{
    const ImageCache::Entry entry = co_await ImageCache::instance().fetch(url);
    if (target)
        done(entry.path);
}
} // namespace

void CachedPicture::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    Q_EMIT urlChanged();
    load();
}

void CachedPicture::load()
{
    const quint64 generation = ++m_generation;
    m_source.clear();
    if (m_url.trimmed().isEmpty()) {
        m_status = Null;
        Q_EMIT statusChanged();
        return;
    }
    m_status = Loading;
    Q_EMIT statusChanged();
    const std::function<void(const QString &)> done = [this, generation](const QString &path) { finish(generation, path); };
    fetchInto(QPointer<CachedPicture>(this), QUrl(m_url.trimmed()), done);
}

void CachedPicture::finish(quint64 generation, const QString &path)
{
    if (generation != m_generation)
        return;
    m_status = path.isEmpty() ? Failed : Ready;
    m_source = path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
    Q_EMIT statusChanged();
}

} // namespace tolven
