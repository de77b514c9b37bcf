#include "helper/async_io.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

QString writeNow(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    if (f.write(bytes) != bytes.size()) {
        const QString error = f.errorString();
        f.cancelWriting();
        return error;
    }
    if (!f.commit())
        return f.errorString();
    return QString();
}
} // namespace

QCoro::Task<std::optional<QByteArray>> readFile(QString path)
{
    auto job = run([path] { return readNow(path); });
    co_return co_await job;
}

QCoro::Task<QString> writeFile(QString path, QByteArray bytes)
{
    auto job = run([path, bytes] { return writeNow(path, bytes); });
    co_return co_await job;
}

QCoro::Task<bool> exists(QString path)
{
    auto job = run([path] { return QFileInfo(path).isFile(); });
    co_return co_await job;
}

} // namespace tolven::async
