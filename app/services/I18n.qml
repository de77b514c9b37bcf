pragma Singleton
import QtQml
import services

// The screens' text lookup: `text: I18n.t("New Chat")`. `t` reads the current locale, so
// every binding that calls it is evaluated again when the locale changes.
QtObject {
    // The current locale's name ("zh_CN"); setting it changes the program's locale.
    property string locale: I18nLookup.locale
    onLocaleChanged: I18nLookup.locale = locale

    function t(key: string): string {
        return I18nLookup.lookupIn(I18nLookup.locale, key)
    }

    // The lookup without the locale dependency (for one-off texts).
    function lookup(key: string): string {
        return I18nLookup.lookup(key)
    }
}
