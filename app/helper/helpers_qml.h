#pragma once
// The shared helpers as QML sees them: `Helpers.isMobile`, `Helpers.formatTimestamp(ms)`,
// `Helpers.saveImage(url)`, `Helpers.pickImage().then(bytes => ...)`.

#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <qcoroqmltask.h>

namespace tolven {

class Helpers : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isMobile READ isMobile CONSTANT)
    Q_PROPERTY(bool isPhoneLayout READ isPhoneLayout CONSTANT)
public:
    static Helpers *create(QQmlEngine *, QJSEngine *);

    bool isMobile() const;
    bool isPhoneLayout() const;

    Q_INVOKABLE QString formatTimestamp(qint64 ms) const;
    Q_INVOKABLE double getKeyboardHeight() const;
    Q_INVOKABLE void saveKeyboardHeight(double height);
    // Resolves to the picture's bytes (an ArrayBuffer) or null.
    Q_INVOKABLE QCoro::QmlTask pickImage();
    Q_INVOKABLE void saveImage(const QUrl &url);
    Q_INVOKABLE void share(const QUrl &url);

private:
    explicit Helpers(QObject *parent) : QObject(parent) {}
};

} // namespace tolven
