#pragma once
// "image://webimage/<address>": pictures named by a message's Markdown: web pictures fetched with the fixed
// "User-Agent" header outside the image cache, and "data" pictures decoded in place. Nothing
// else is requested or read: any other address ends at once as an error.

#include <QQuickAsyncImageProvider>

class QQmlEngine;

namespace tolven {

class WebImageProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr const char *kName = "webimage";
    // Adds the provider to engine unless it has one.
    static void install(QQmlEngine *engine);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
};

} // namespace tolven
