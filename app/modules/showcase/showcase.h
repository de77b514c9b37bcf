#pragma once
// One item of the image gallery: a picture with its prompt and parameters, of one of the
// types "Hot", "Rising", "New", "Top".

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace tolven {

struct Showcase
{
    Q_GADGET
    QML_VALUE_TYPE(showcase)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString prompt MEMBER prompt)
    Q_PROPERTY(QString params MEMBER params)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(bool isFav MEMBER isFav)
    Q_PROPERTY(QString type MEMBER type)
public:
    QString id;
    QString prompt;
    QString params;
    QString url;
    bool isFav = false;
    QString type;

    // Texts that are absent (or not texts) are empty; "isFav" absent is false.
    static Showcase fromJson(const QVariantMap &map);
    // A backend row: its columns must be texts when present; nullopt (and *why) otherwise.
    // The id is the row's object id.
    static std::optional<Showcase> fromRow(const QVariantMap &row, QString *why = nullptr);
    // "id", "prompt", "url", "isFav", "type", "params": also what a favourite of the item
    // keeps as its element.
    Q_INVOKABLE QVariantMap toJson() const;
};

} // namespace tolven
