/*
 * Runs blocking file reads, atomic writes and existence checks on the global thread pool through
 * run(), and resumes each awaiting coroutine on its own thread through the object that
 * homeOfThisThread returns.
 */
#include "async_io.h"

#include <QFile>
#include <QFileInfo>

namespace tolven::async {

QObject *detail::homeOfThisThread()
{
    thread_local QObject *home = new QObject; // one per thread that awaits, for the process
    return home;
}

namespace {
std::optional<QByteArray> readNow(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives nullopt, while an opened empty file gives an empty array,
    // so callers can tell the two apart.
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

} // namespace

QCoro::Task<std::optional<QByteArray>> readFile(QString path)
{
    auto job = run([path] { return readNow(path); });
    co_return co_await job;
}

QCoro::Task<QString> writeFile(QString path, QByteArray bytes, files::Links links)
{
    auto job = run([path, bytes, links] {
        QString error;
        files::writeAtomically(path, bytes, &error, links);
        return error;
    });
    co_return co_await job;
}

QCoro::Task<bool> exists(QString path)
{
    auto job = run([path] { return QFileInfo(path).isFile(); });
    co_return co_await job;
}

} // namespace tolven::async
