/*
 * Exposes the i18n lookup to QML: the locale property reads and writes the shared current locale,
 * and Notifier's changed signal, raised by a locale or table change, is relayed as localeChanged.
 */
#include "i18n.h"

#include "translate.h"

namespace tolven {

I18n *I18n::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    auto *self = new I18n(qmlEngine);
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership); // the engine's child
    connect(&i18n::Notifier::instance(), &i18n::Notifier::changed, self, &I18n::localeChanged);
    return self;
}

QString I18n::locale() const
{
    const auto current = i18n::currentLocale();
    return current ? current->name() : QString();
}

void I18n::setLocale(const QString &name)
{
    if (name == locale())
        return;
    // An empty name stores no locale, after which lookup returns every key as it is.
    i18n::setCurrentLocale(name.isEmpty() ? std::nullopt : std::optional<QLocale>(QLocale(name)));
}

QString I18n::lookup(const QString &key) const { return i18n::lookup(key); }

QString I18n::lookupIn(const QString &, const QString &key) const { return i18n::lookup(key); }

} // namespace tolven
