#pragma once
// For programs that run the real host and script a user's steps on it (the quit test's
// driver, the app benchmark): reaching the screens' objects from outside QML.

#include <QObject>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickView>

namespace tolven::host {

// The QObject held in o's property name; null along a missing link.
inline QObject *objectProperty(QObject *o, const char *name)
{
    return o ? o->property(name).value<QObject *>() : nullptr;
}

// The `Services` singleton as the root's QML sees it; null until the root is loaded.
inline QObject *qmlServices(QQuickView &view)
{
    QQuickItem *root = view.rootObject();
    QQmlContext *context = root ? qmlContext(root) : nullptr;
    if (!context)
        return nullptr;
    QQmlExpression expression(context, root, QStringLiteral("Services"));
    return expression.evaluate().value<QObject *>();
}

} // namespace tolven::host
