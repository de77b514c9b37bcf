#include "announcement.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <tolven/parse/parse_value.h>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

namespace {
QString textOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.canConvert<QString>())
        return v.toString();
    // A list or an object from the server: shown as its JSON text rather than lost.
    return QString::fromUtf8(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
}
} // namespace

Announcement Announcement::fromTips(const QVariantMap &tips)
{
    Announcement a;
    a.shown = parse::isTrue(tips.value(u"show"_s));
    a.allowClose = a.shown && parse::isTrue(tips.value(u"allowClose"_s));
    if (!a.shown)
        return a;
    a.title = textOf(tips.value(u"title"_s));
    a.content = textOf(tips.value(u"content"_s));
    a.buttonText = textOf(tips.value(u"buttonText"_s));
    a.buttonUrl = textOf(tips.value(u"buttonUrl"_s));
    return a;
}

} // namespace tolven
