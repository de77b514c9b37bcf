#pragma once
// A picture for QML views that comes only through the image cache: `url` in, `source` (the
// cached file) out. An address the cache refuses or cannot fetch leaves `source` empty, so
// views never read file:, qrc: or data: addresses handed to them.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class CachedPicture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY stateChanged)
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit CachedPicture(QObject *parent = nullptr) : QObject(parent) {}

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    QUrl source() const { return m_source; }
    Status status() const { return m_status; }
    QString error() const { return m_error; }

Q_SIGNALS:
    void urlChanged();
    void stateChanged();

private:
    void fetch(QString url, quint64 generation);
    void settle(Status status, const QUrl &source, const QString &error);

    QString m_url;
    QUrl m_source;
    Status m_status = Null;
    QString m_error;
    quint64 m_generation = 0; // an answer for an earlier url is dropped
};

} // namespace tolven
