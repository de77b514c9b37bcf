#pragma once
// The system clipboard's text for QML: `Clipboard.setText(text)`.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class Clipboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit Clipboard(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE void setText(const QString &text);
    Q_INVOKABLE QString text() const;
};

} // namespace tolven
