#pragma once
// Which images the message view may show, decided from the address alone. Pictures come from
// the web (http, https) or are carried in the text ("data" with an image type); "resource"
// names one of the program's own pictures. Nothing else is loaded: no local file, no other
// scheme, nothing read.

#include <QString>
#include <QUrl>

namespace tolven::markdown {

// The "User-Agent" header that network images of a message are requested with.
inline constexpr const char *kImageUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/16.4 Safari/605.1.15";

struct ImageAddress
{
    enum class Kind {
        None,     // nothing to show: an empty address, or "data" that is not an image
        Network,  // load url with the User-Agent header
        Data,     // url is the "data" address itself; Qt decodes it without reading anything
        Resource, // url is the program's own picture (qrc)
        Refused,  // a placeholder: local files, bare paths, other schemes
    };
    Kind kind = Kind::None;
    QUrl url;
    QString mimeType; // "data" addresses

    // "none", "network", "data", "resource", "refused".
    QString kindName() const;
};

// resourcePrefix is where the program's pictures live ("qrc:/widgets/"); "resource" addresses
// may only name a picture under its "assets/images/".
ImageAddress classifyImageAddress(const QString &address,
                                  const QString &resourcePrefix = QStringLiteral("qrc:/widgets/"));

} // namespace tolven::markdown
