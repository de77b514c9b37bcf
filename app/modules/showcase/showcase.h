#pragma once
// One item of the image gallery: a picture with its prompt and parameters, of one of the
// types "Hot", "Rising", "New", "Top".

#include <QString>
#include <QVariantMap>
#include <optional>

namespace tolven {

struct Showcase
{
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
    QVariantMap toJson() const;
};

} // namespace tolven
