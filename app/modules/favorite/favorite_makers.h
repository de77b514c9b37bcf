#pragma once
// The favourites that the gallery, its detail page, the message action bar and the photo
// preview make, as the places that make them fill them in; and the gallery item that the
// favourites pages rebuild from a favourite's element.

#include "favorite.h"
#include "showcase.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tolven {

namespace favorites {
// A gallery item: its JSON form as the element; from and tag as the opener gives them.
Favorite ofShowcase(const Showcase &item, const QString &from, const QString &tag);
// An assistant reply: "id", "prompt" (the reply's prompt, else the whole text) and "url"
// (its picture, empty when it has none); tag "#AI Reply" looked up.
Favorite ofReply(const QString &messageId, const QString &text, const QString &windowTitle);
// A user message: "id" and "prompt"; tag "#Prompt" looked up.
Favorite ofPrompt(const QString &messageId, const QString &text, const QString &windowTitle);
} // namespace favorites

// The makers for QML: each gives the favourite's stored map, the form that
// FavoriteController's addFav2 and deleteFav take.
class FavoriteMakers : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit FavoriteMakers(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QVariantMap showcaseFavorite(const tolven::Showcase &item, const QString &from,
                                             const QString &tag) const;
    Q_INVOKABLE QVariantMap replyFavorite(const QString &messageId, const QString &text,
                                          const QString &windowTitle) const;
    Q_INVOKABLE QVariantMap promptFavorite(const QString &messageId, const QString &text,
                                           const QString &windowTitle) const;
    // A chat message's record: a reply's for the assistant's messages, else a prompt's.
    Q_INVOKABLE QVariantMap messageFavorite(bool isAssistant, const QString &messageId, const QString &text,
                                            const QString &windowTitle) const
    {
        return isAssistant ? replyFavorite(messageId, text, windowTitle)
                           : promptFavorite(messageId, text, windowTitle);
    }
    // Showcase::fromJson of a favourite's element.
    Q_INVOKABLE tolven::Showcase showcaseFromJson(const QVariantMap &element) const
    {
        return Showcase::fromJson(element);
    }
};

} // namespace tolven
