#pragma once
// The translation table, keyed by the English text, and the text lookup every screen and
// service uses for its fixed texts.

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace tolven {

class Translate
{
public:
    // {"en": {key: text}, "zh": {key: text}}.
    static QVariantMap keys();
    // All keys in table order: the "en" keys first, then those only "zh" has.
    static QStringList orderedKeys();
};

namespace i18n {

// The text to show for key under the current locale: the map named "<language>_<COUNTRY>",
// then the language's map, then the fallback en_US ("en_US", then "en"), then the key.
QString lookup(const QString &key);

// The current locale; the shell sets it from the system. Until set, QLocale()'s default.
void setCurrentLocale(const std::optional<QLocale> &locale);
std::optional<QLocale> currentLocale();
QLocale fallbackLocale();

// The table the lookup reads (Translate::keys() unless replaced).
void setTable(const QVariantMap &table);

// Emits changed() after the locale or the table changed, so shown texts can be looked up again.
class Notifier : public QObject
{
    Q_OBJECT
public:
    static Notifier &instance();

Q_SIGNALS:
    void changed();
};

} // namespace i18n

// Short form for call sites: trText("Saved").
inline QString trText(const QString &key) { return i18n::lookup(key); }

} // namespace tolven
