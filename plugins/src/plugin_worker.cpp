/*
 * Runs plug-in disk work on one shared thread and carries the answers back to the main thread.
 * runOnWorker queues each job onto an object living on that thread, so jobs run one at a time in
 * posting order. answerFromWorker runs the handler there and posts the Outcome through onMain,
 * where the call's result is completed.
 */
#include "plugin_worker.h"

#include <QCoreApplication>
#include <QThread>

namespace tolven::plugins {

namespace {
class WorkerThread
{
public:
    WorkerThread()
    {
        m_thread.setObjectName(QStringLiteral("tolven-plugins-io"));
        m_thread.start();
        m_context.moveToThread(&m_thread);
    }
    ~WorkerThread()
    {
        m_thread.quit();
        m_thread.wait();
    }
    QObject *context() { return &m_context; }

private:
    QThread m_thread;
    QObject m_context;
};

// This is a function-local static, so the thread starts with the first posted job and is stopped
// and joined at process exit.
WorkerThread &worker()
{
    static WorkerThread w;
    return w;
}
} // namespace

void runOnWorker(std::function<void()> work)
{
    QMetaObject::invokeMethod(worker().context(), std::move(work), Qt::QueuedConnection);
}

void onMain(std::function<void()> fn)
{
    // Without an application object there is no main loop to post to, and fn does not run.
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

} // namespace tolven::plugins

#include "plugin_util.h"

namespace tolven::plugins {

void answerFromWorker(engine::MethodCall call, engine::MethodResult result, QString channel,
                      std::function<Outcome(const engine::MethodCall &)> work)
{
    runOnWorker(
        [call = std::move(call), result, channel = std::move(channel), work = std::move(work)]() mutable {
            Outcome outcome = work(call);
            onMain([call, result, channel, outcome]() mutable {
                switch (outcome.kind) {
                case Outcome::Value:
                    result.success(outcome.value);
                    break;
                case Outcome::Error:
                    result.error(outcome.code, outcome.message);
                    break;
                case Outcome::UnknownMethod:
                    unknownMethod(call, result, channel);
                    break;
                }
            });
        });
}

} // namespace tolven::plugins
