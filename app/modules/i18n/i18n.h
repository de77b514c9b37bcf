#pragma once
// The C++ side of QML's text lookup. Screens call the QML singleton `I18n`
// (services/I18n.qml): `text: I18n.t("New Chat")`, which reads `locale` here, so every
// binding that calls it is evaluated again when the locale changes.

#include <QObject>
#include <QQmlEngine>

namespace tolven {

class I18n : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(I18nLookup)
    QML_SINGLETON
    // The current locale's name ("zh_CN"); empty when there is none.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
public:
    static I18n *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QString locale() const;
    void setLocale(const QString &name);

    Q_INVOKABLE QString lookup(const QString &key) const;
    // The same; the caller passes the current locale it has read, which makes its binding
    // depend on the locale.
    Q_INVOKABLE QString lookupIn(const QString &locale, const QString &key) const;

Q_SIGNALS:
    void localeChanged();

private:
    explicit I18n(QObject *parent) : QObject(parent) {}
};

} // namespace tolven
