// Puts a chat with many stored messages into a user's store, through the app's own store and
// configuration code, where the host program opens it when that user signs in (the same
// application name, so the same data folder). Used by tools/app_bench.sh before it starts
// the host.
//
//   app_bench_seed USER_ID MESSAGES

#include "chat_window_history_service.h"
#include "history_recorder.h"
#include "reply_shapes.h"
#include "single_chat_config.h"

#include <tolven/store/json_store.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QStandardPaths>
#include <cstdio>

using namespace tolven;
using tolven::bench::earlierAnswer;

namespace {

QJsonObject storedMessage(int i)
{
    QJsonObject m;
    m.insert(QStringLiteral("id"),
                            QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
    const bool answer = i % 2;
    m.insert(QStringLiteral("role"), answer ? QStringLiteral("assistant") : QStringLiteral("user"));
    m.insert(QStringLiteral("content"),
                            answer ? earlierAnswer(i)
                                   : QStringLiteral("Question %1: how does this work, in short?").arg(i));
    m.insert(QStringLiteral("hide"), QStringLiteral("false"));
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // As the host names itself: the store lands where the host looks for it.
    app.setApplicationName(QStringLiteral("Tolven"));
    app.setOrganizationName(QStringLiteral("Tolven"));
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: app_bench_seed USER_ID MESSAGES\n");
        return 2;
    }
    const QString user = args.at(1);
    const int messages = args.at(2).toInt();
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    QString error;
    std::unique_ptr<store::JsonStore> box(QCoro::waitFor(store::JsonStore::open(dir, user, &error)));
    if (!box) {
        std::fprintf(stderr, "app_bench_seed: %s\n", qPrintable(error));
        return 1;
    }

    SingleChatConfigArgs a;
    a.key = QStringLiteral("benchLongChat");
    a.defaultTitle = QStringLiteral("A long chat");
    a.lastMessageTime = QDateTime::currentMSecsSinceEpoch();
    const QJsonArray configs{SingleChatConfig(6, QString(), true, QJsonObject(), a).toJson()};

    QJsonArray current;
    for (int i = 0; i < messages; ++i)
        current.append(storedMessage(i));
    QJsonObject record;
    record.insert(QStringLiteral("configUniqueKey"), a.key);
    record.insert(QStringLiteral("historyMessage"), QJsonArray());
    record.insert(QStringLiteral("message"), current);

    box->write(ChatWindowHistoryService::kStoreKey, configs);
    box->write(HistoryRecorder::kStoreKey, QJsonArray{record});
    QCoro::waitFor(box->flushed());
    if (!box->lastError().isEmpty()) {
        std::fprintf(stderr, "app_bench_seed: %s\n", qPrintable(box->lastError()));
        return 1;
    }
    std::printf("%s\n", qPrintable(box->filePath()));
    return 0;
}
