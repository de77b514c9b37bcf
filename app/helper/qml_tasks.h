#pragma once
// Tasks handed to QML (QCoro::QmlTask) need their `then()` registered with the QML engine
// once; every C++ entry point that returns one calls this first.

namespace tolven {

void registerQmlTasks();

} // namespace tolven
