#pragma once
// Disk work of the plug-ins (preferences file, SQLite) runs on one worker thread of its own,
// in order, and answers back on the main thread: the UI thread never waits on disk.

#include <functional>

namespace tolven::plugins {

// Runs work on the plug-ins' worker thread; work may call onMain() to answer.
void runOnWorker(std::function<void()> work);
// Runs fn on the main (UI) thread, queued.
void onMain(std::function<void()> fn);

} // namespace tolven::plugins

#include <tolven/engine/method_channel.h>

namespace tolven::plugins {

// What a worker computed for one call.
struct Outcome
{
    enum Kind { Value, Error, UnknownMethod } kind = Value;
    QVariant value;
    QString code;
    QString message;

    static Outcome ok(QVariant v) { return {Value, std::move(v), {}, {}}; }
    static Outcome error(QString code, QString message)
    {
        return {Error, {}, std::move(code), std::move(message)};
    }
    static Outcome unknown() { return {UnknownMethod, {}, {}, {}}; }
};

// Runs work(call) on the worker thread and answers the call on the main thread.
void answerFromWorker(engine::MethodCall call, engine::MethodResult result, QString channel,
                      std::function<Outcome(const engine::MethodCall &)> work);

} // namespace tolven::plugins
