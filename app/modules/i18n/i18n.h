#pragma once
// QML's text lookup: `text: I18n.t("New Chat")`. `t` is a property holding the lookup
// function, so every binding that calls it depends on it and is evaluated again when the
// locale changes.

#include <QJSValue>
#include <QObject>
#include <QQmlEngine>

namespace tolven {

class I18n : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The current locale's name ("zh_CN"); empty when there is none.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(QJSValue t READ t NOTIFY localeChanged)
public:
    static I18n *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QString locale() const;
    void setLocale(const QString &name);
    QJSValue t() const { return m_t; }

    Q_INVOKABLE QString lookup(const QString &key) const;

Q_SIGNALS:
    void localeChanged();

private:
    explicit I18n(QObject *parent) : QObject(parent) {}
    QJSValue m_t;
};

} // namespace tolven
