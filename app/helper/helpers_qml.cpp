/*
 * Exposes the shared helper functions to QML as a singleton whose methods forward to the free
 * functions in tolven. create calls registerQmlTasks before it gives the engine its instance.
 */
#include "helpers_qml.h"

#include "pictures.h"
#include "qml_tasks.h"
#include "utils.h"

#include <QCoro/QCoroQml>

namespace tolven {

namespace {
QCoro::Task<QVariant> pickedBytes()
{
    // An empty optional becomes an invalid QVariant; picked bytes become a QByteArray variant.
    const auto bytes = co_await tolven::pickImage();
    co_return bytes ? QVariant(*bytes) : QVariant();
}
} // namespace

Helpers *Helpers::create(QQmlEngine *engine, QJSEngine *)
{
    registerQmlTasks();
    return new Helpers(engine);
}

bool Helpers::isMobile() const { return tolven::isMobile(); }
bool Helpers::isPhoneLayout() const { return tolven::isPhoneLayout(); }
QString Helpers::formatTimestamp(qint64 ms) const { return tolven::formatTimestamp(ms); }
double Helpers::getKeyboardHeight() const { return tolven::getKeyboardHeight(); }
void Helpers::saveKeyboardHeight(double height) { tolven::saveKeyboardHeight(height); }
QCoro::QmlTask Helpers::pickImage() { return pickedBytes(); }
void Helpers::saveImage(const QUrl &url) { tolven::saveImage(url); }
void Helpers::share(const QUrl &url) { tolven::share(url); }

} // namespace tolven
