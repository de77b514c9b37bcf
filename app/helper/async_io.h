#pragma once
// Disk work off the UI thread: run a function on the thread pool and resume the awaiting
// coroutine on its own thread with the function's result.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <qcorotask.h>
#include <tolven/core/files.h>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace tolven::async {

namespace detail {
// An object living in the calling thread, to post the resumption to.
QObject *homeOfThisThread();

template <typename T>
class PoolAwaiter
{
public:
    explicit PoolAwaiter(std::function<T()> fn)
        : m_fn(std::move(fn))
        , m_result(std::make_shared<std::optional<T>>())
    {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        QObject *home = homeOfThisThread();
        // The resumption is a plain queued call: nothing of Qt's touches the frame after it.
        QThreadPool::globalInstance()->start([h, home, fn = m_fn, result = m_result] {
            T value = fn();
            QMetaObject::invokeMethod(
                home,
                [h, result, value = std::move(value)]() mutable {
                    *result = std::move(value);
                    h.resume();
                },
                Qt::QueuedConnection);
        });
    }
    T await_resume() { return std::move(**m_result); }

private:
    std::function<T()> m_fn;
    std::shared_ptr<std::optional<T>> m_result;
};
} // namespace detail

// Runs fn on the global thread pool; `co_await` the result (bound to a named local: a
// temporary awaiter does not reliably outlive the suspension with GCC 12) resumes on the
// caller's thread:
//     auto job = async::run([path] { return QFileInfo(path).isFile(); });
//     const bool found = co_await job;
// Not a coroutine itself: GCC 12 mishandles closures passed by value to coroutines.
template <typename Fn>
detail::PoolAwaiter<std::invoke_result_t<Fn>> run(Fn fn)
{
    return detail::PoolAwaiter<std::invoke_result_t<Fn>>(std::move(fn));
}

// The file's bytes, or nothing when it cannot be read.
QCoro::Task<std::optional<QByteArray>> readFile(QString path);
// Writes through a temporary file and a rename (files::writeAtomically); returns the
// failure's text, empty on success.
QCoro::Task<QString> writeFile(QString path, QByteArray bytes, files::Links links = files::Links::Follow);
QCoro::Task<bool> exists(QString path);

} // namespace tolven::async
