#include "i18n.h"

#include "translate.h"

namespace tolven {

I18n *I18n::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
{
    auto *self = new I18n(qmlEngine);
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership); // the engine's child
    const QJSValue make = jsEngine->evaluate(
        QStringLiteral("(function (i18n) { return function (key) { return i18n.lookup(key); }; })"));
    self->m_t = make.call({jsEngine->newQObject(self)});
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
    i18n::setCurrentLocale(name.isEmpty() ? std::nullopt : std::optional<QLocale>(QLocale(name)));
}

QString I18n::lookup(const QString &key) const { return i18n::lookup(key); }

} // namespace tolven
