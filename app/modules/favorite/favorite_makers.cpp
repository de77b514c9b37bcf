/*
 * Builds Favorite values for Showcase items, AI replies and prompts, and the FavoriteMakers
 * methods hand the same results to QML as stored-form maps. A reply's element holds the message
 * id, the prompt split out of the text (the whole text when that split is empty) and the image
 * split out of it; a prompt's element holds only the id and the text. Because the element id is
 * the message id, a non-empty one becomes the favourite's own id, so checkFav finds it by message
 * id.
 */
#include "favorite_makers.h"

#include "mj_reply.h"
#include "translate.h"

#include <QJsonObject>

namespace tolven::favorites {

Favorite ofShowcase(const Showcase &item, const QString &from, const QString &tag)
{
    return Favorite(QJsonObject::fromVariantMap(item.toJson()), from, tag);
}

Favorite ofReply(const QString &messageId, const QString &text, const QString &windowTitle)
{
    const QString prompt = mj::splitPrompt(text);
    QJsonObject element;
    element.insert(QStringLiteral("id"), messageId);
    element.insert(QStringLiteral("prompt"), prompt.isEmpty() ? text : prompt);
    element.insert(QStringLiteral("url"), mj::splitImage(text));
    return Favorite(element, windowTitle, trText(QStringLiteral("#AI Reply")));
}

Favorite ofPrompt(const QString &messageId, const QString &text, const QString &windowTitle)
{
    QJsonObject element;
    element.insert(QStringLiteral("id"), messageId);
    element.insert(QStringLiteral("prompt"), text);
    return Favorite(element, windowTitle, trText(QStringLiteral("#Prompt")));
}

} // namespace tolven::favorites

namespace tolven {

QVariantMap FavoriteMakers::showcaseFavorite(const Showcase &item, const QString &from,
                                             const QString &tag) const
{
    return favorites::ofShowcase(item, from, tag).toVariant();
}

QVariantMap FavoriteMakers::replyFavorite(const QString &messageId, const QString &text,
                                          const QString &windowTitle) const
{
    return favorites::ofReply(messageId, text, windowTitle).toVariant();
}

QVariantMap FavoriteMakers::promptFavorite(const QString &messageId, const QString &text,
                                           const QString &windowTitle) const
{
    return favorites::ofPrompt(messageId, text, windowTitle).toVariant();
}

} // namespace tolven
