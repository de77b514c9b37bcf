#pragma once
// The server's announcement ("tips" of the application configuration) as QML reads it: typed
// fields, each already in its shown form, so screens hold no rules about the raw map.

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class Announcement
{
    Q_GADGET
    QML_VALUE_TYPE(announcement)
    // Shown only when "show" is the flag true (a text "true" does not count).
    Q_PROPERTY(bool shown MEMBER shown)
    Q_PROPERTY(bool allowClose MEMBER allowClose)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString buttonText MEMBER buttonText)
    Q_PROPERTY(QString buttonUrl MEMBER buttonUrl)
public:
    bool shown = false;
    bool allowClose = false;
    QString title;
    QString content;
    QString buttonText;
    QString buttonUrl;

    // From the "tips" map; absent texts read as empty, other values in their text form.
    static Announcement fromTips(const QVariantMap &tips);
    bool operator==(const Announcement &) const = default;
};

} // namespace tolven
