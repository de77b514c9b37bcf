#pragma once
// A picture address for QML, taken through the image cache: `source` becomes the cached
// file once it is there. Only http and https addresses are fetched; any other fails unread.
//   CachedImageSource { id: pic; url: icon }  Image { source: pic.source }

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace tolven {

class CachedImageSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit CachedImageSource(QObject *parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    QUrl source() const { return m_source; }
    Status status() const { return m_status; }

Q_SIGNALS:
    void urlChanged();
    void sourceChanged();
    void statusChanged();

private:
    QCoro::Task<> load(QString url, quint64 generation);
    void finish(const QUrl &source, Status status);

    QString m_url;
    QUrl m_source;
    Status m_status = Null;
    quint64 m_generation = 0;
};

} // namespace tolven
