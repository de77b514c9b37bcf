#pragma once

#include <optional>
// The image job reply: the Markdown text that stands for a job in an assistant message, and
// the readers that take prompt, progress and picture address back out of it. The reply ends
// in one image whose description is "MjImage" and five fields (window key, job id, image
// count, width, height) that the result grid reads.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tolven::mj {

// A whole number held by a JSON number (integers, or reals without a fraction).
std::optional<qint64> wholeNumber(const QVariant &value);

// The job's fields as the reply writes them; a missing value is written as null.
struct JobFields
{
    QVariant prompt;
    QVariant process;
    QString configKey;
    QVariant objectId;
    QVariant imgCount;
    QVariant width;
    QVariant height;
    QVariant image;

    // From a "MidJourneyMsg" object as the backend sends it.
    static JobFields fromObject(const QVariantMap &object, const QString &configKey);
};

// The reply text; the labels are looked up now, so a stored reply keeps its language.
QString buildReply(const JobFields &job);

// A value as the reply shows it: texts as they are, whole numbers without a fraction,
// anything missing as null.
QString replyValueText(const QVariant &value);

// The progress between a backquote and the next "%`"; "0" for the empty text or no match.
QString splitProcess(const QString &text);
// The prompt between the first pair of triple backquotes; empty when none.
QString splitPrompt(const QString &text);
// The picture address inside "](...)"; empty when none or when it does not begin "http".
QString splitImage(const QString &text);
// A reply counts as finished when its progress reads 100.
inline bool isFinished(const QString &text) { return splitProcess(text) == QLatin1String("100"); }

// The five fields of an "MjImage ..." image description, as the result grid reads them.
struct ImageInfo
{
    bool valid = false;
    QString configKey;
    QString objectId;
    int imgCount = 0;
    double width = 0;
    double height = 0;

    // How the result tile is laid out. Fields that do not parse, or a width or height that
    // is not positive, leave the picture alone in a square tile.
    bool showsGrid() const { return valid && imgCount == 4; }
    double aspectRatio() const { return valid ? width / height : 1.0; }
};
ImageInfo parseImageDescription(const QString &description);

// The readers for QML (message view, result grid, favourites).
class MjReply : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit MjReply(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QString splitProcess(const QString &text) const { return mj::splitProcess(text); }
    Q_INVOKABLE QString splitPrompt(const QString &text) const { return mj::splitPrompt(text); }
    Q_INVOKABLE QString splitImage(const QString &text) const { return mj::splitImage(text); }
    Q_INVOKABLE bool isFinished(const QString &text) const { return mj::isFinished(text); }
    // {valid, configKey, objectId, imgCount, width, height, grid, aspectRatio}.
    Q_INVOKABLE QVariantMap parseImageDescription(const QString &description) const;
};

} // namespace tolven::mj
