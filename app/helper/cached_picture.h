#pragma once
// A picture address as a local file from the image cache, for QML Image elements:
// `CachedPicture { id: p; url: "https://..." }  Image { source: p.source }`. Only http and
// https addresses are fetched (the cache refuses any other unread); a failed fetch ends in
// `failed`, never in an endless wait.

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class CachedPicture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY statusChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
public:
    enum Status { Null, Loading, Ready, Failed };
    Q_ENUM(Status)

    explicit CachedPicture(QObject *parent = nullptr) : QObject(parent) {}

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    QUrl source() const { return m_source; }
    Status status() const { return m_status; }

Q_SIGNALS:
    void urlChanged();
    void statusChanged();

private:
    void load();
    void finish(quint64 generation, const QString &path);

    QString m_url;
    QUrl m_source;
    Status m_status = Null;
    quint64 m_generation = 0; // a fetch for an address no longer wanted is ignored
};

} // namespace tolven
