#pragma once
// A stand-in for the open and save dialogs: answers what the test set and notes what was
// asked.

#include <file_dialogs.h>

namespace tolven::test {

class FakeDialogs : public FileDialogs
{
public:
    QString answer; // what the user picks; empty: cancels
    QStringList titles;
    QStringList suffixes;
    QString proposed;

    QCoro::Task<QString> openFile(QString title, QStringList s) override
    {
        titles << title;
        suffixes = s;
        QString picked = answer; // QCoro moves from what co_return names
        co_return picked;
    }
    QCoro::Task<QString> saveFile(QString title, QString proposedName) override
    {
        titles << title;
        proposed = proposedName;
        QString picked = answer;
        co_return picked;
    }
};

} // namespace tolven::test
