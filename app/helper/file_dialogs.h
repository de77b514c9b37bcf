#pragma once
// Desktop open and save dialogs as awaitable calls. The default shows the Qt Quick file
// dialog over the application's window; tests install their own.

#include <QObject>
#include <QString>
#include <QStringList>
#include <qcorotask.h>

namespace tolven {

class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // The chosen file's path, empty when cancelled. suffixes: e.g. {"png", "jpg"}.
    virtual QCoro::Task<QString> openFile(QString title, QStringList suffixes) = 0;
    // The chosen target's path, empty when cancelled; proposedName is offered as the file name.
    virtual QCoro::Task<QString> saveFile(QString title, QString proposedName) = 0;

    static FileDialogs &current();
    // Not owned; nullptr restores the default.
    static void install(FileDialogs *dialogs);
};

class QuickFileDialogs : public FileDialogs
{
public:
    QCoro::Task<QString> openFile(QString title, QStringList suffixes) override;
    QCoro::Task<QString> saveFile(QString title, QString proposedName) override;

private:
    QCoro::Task<QString> show(QVariantMap properties);
};

namespace detail {
// Turns the QML dialog's done(string) into a signal a coroutine can await.
class DialogWaiter : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void done(const QString &fileUrl) { Q_EMIT finished(fileUrl); }

Q_SIGNALS:
    void finished(const QString &fileUrl);
};
} // namespace detail

} // namespace tolven
