#pragma once
// One favourite: a chat message, a generated image or a gallery item the user marked. Two
// favourites are equal when their ids are equal.

#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace tolven {

class Favorite
{
public:
    // id empty: the element's "id", else a new UUID. time 0: now (ms since the epoch).
    Favorite(const QJsonObject &element, const QString &from, const QString &tag, const QString &id = {},
             qint64 time = 0);

    // Restores a stored map; missing fields take their defaults. nullopt (and *why) for an
    // entry that is not a map or holds a field of the wrong type.
    static std::optional<Favorite> fromMap(const QJsonValue &stored, QString *why = nullptr);
    // The stored map: "id", "from", "element", "tag", "time".
    QJsonObject toMap() const;
    QVariantMap toVariant() const;

    QString id() const { return m_id; }
    QString from() const { return m_from; }
    QString tag() const { return m_tag; }
    qint64 time() const { return m_time; }
    QJsonObject element() const { return m_element; }

    // The element's "prompt", empty when absent.
    QString getContent() const;
    // The element's "url"; nullopt when absent.
    std::optional<QString> getImg() const;
    bool hasImg() const;

    bool operator==(const Favorite &other) const { return m_id == other.m_id; }

private:
    QString m_id;
    QString m_from;
    QString m_tag;
    qint64 m_time = 0;
    QJsonObject m_element;
};

size_t qHash(const Favorite &favorite, size_t seed = 0);

} // namespace tolven
