/*
 * Sorts an image address into one kind and, where it is accepted, the URL to load it from. An http
 * or https URL with a host is a network image. A data URL is accepted only for an image type other
 * than SVG. A resource address naming a file under assets/images is rebased onto the caller's
 * prefix. Anything else is refused, and an empty address returns with its defaults.
 */
#include <tolven/markdown/image_address.h>

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace tolven::markdown {

QString ImageAddress::kindName() const
{
    switch (kind) {
    case Kind::None:
        return u"none"_s;
    case Kind::Network:
        return u"network"_s;
    case Kind::Data:
        return u"data"_s;
    case Kind::Resource:
        return u"resource"_s;
    case Kind::Refused:
        return u"refused"_s;
    }
    // Reached only for a value outside the listed enumerators.
    return QString();
}

namespace {

// "data:[<type>][;param][;base64],..." -> the type, lower case ("text/plain" when none).
QString dataMimeType(const QString &address)
{
    const qsizetype comma = address.indexOf(u',');
    if (comma < 0)
        return QString();
    // The caller has already checked the "data:" prefix, so it is five characters.
    // "data:image/png;base64,..." gives "image/png".
    const QString header = address.mid(5, comma - 5); // after "data:"
    const QString type = header.section(u';', 0, 0).trimmed().toLower();
    return type.isEmpty() ? u"text/plain"_s : type;
}

} // namespace

ImageAddress classifyImageAddress(const QString &address, const QString &resourcePrefix)
{
    ImageAddress out;
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return out;
    const QUrl url(trimmed, QUrl::StrictMode);
    // An address that fails strict parsing has no scheme, so only the data prefix test below can
    // still accept it.
    const QString scheme = url.isValid() ? url.scheme().toLower() : QString();

    if ((scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty()) {
        out.kind = ImageAddress::Kind::Network;
        out.url = url;
        return out;
    }
    if (trimmed.startsWith(u"data:"_s, Qt::CaseInsensitive)) {
        // With no comma the type is empty, which fails the image test, and out keeps its default
        // kind.
        out.mimeType = dataMimeType(trimmed);
        // SVG may name further files of its own; only pictures that carry all their bytes.
        if (out.mimeType.startsWith(u"image/"_s) && out.mimeType != u"image/svg+xml"_s) {
            out.kind = ImageAddress::Kind::Data;
            out.url = QUrl(trimmed);
        }
        return out;
    }
    if (scheme == u"resource"_s) {
        static const QRegularExpression own(QRegularExpression::anchoredPattern(
            u"assets/images/[A-Za-z0-9_-]+\\.(png|svg|jpg|jpeg|gif|webp)"_s));
        QString path = url.path();
        while (path.startsWith(u'/'))
            path.remove(0, 1);
        if (url.host().isEmpty() && url.query().isEmpty() && own.match(path).hasMatch()) {
            out.kind = ImageAddress::Kind::Resource;
            // Only a path that matches the pattern, with no host or query, is appended to
            // resourcePrefix.
            out.url = QUrl(resourcePrefix + path);
            return out;
        }
    }
    out.kind = ImageAddress::Kind::Refused;
    return out;
}

} // namespace tolven::markdown
