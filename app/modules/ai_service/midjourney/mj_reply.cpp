/*
 * Writes a job's fields into the reply Markdown and reads them back with three regular
 * expressions, each of which keeps only its first match. buildReply lays the text out as "Prompt:
 * ```prompt``` \n\nProcess:`N%`  ![MjImage key id count width height](image)", and splitPrompt,
 * splitProcess and splitImage cut those spans out again, so the writer and the readers must change
 * together. parseImageDescription reads the five image fields for the result grid, and MjReply
 * only forwards to these free functions for QML.
 */
#include "mj_reply.h"

#include "translate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace tolven::mj {

namespace {

const QRegularExpression &processPattern()
{
    // Text after a backquote that is directly followed by "%" and a backquote: "Process:`45%`"
    // gives "45".
    static const QRegularExpression re(QStringLiteral("(?<=`)[^`]+(?=%`+)"));
    return re;
}

const QRegularExpression &promptPattern()
{
    // Text between two runs of triple backquotes: "Prompt: ```a cat``` " gives "a cat".
    static const QRegularExpression re(QStringLiteral("(?<=```)[^`]+(?=```+)"));
    return re;
}

const QRegularExpression &imagePattern()
{
    static const QRegularExpression re(QStringLiteral("(?<=\\]\\()[^`]+(?=\\)+)"));
    return re;
}

// No match gives a null QString, which splitProcess tells apart with isNull.
QString firstMatch(const QRegularExpression &re, const QString &text)
{
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(0) : QString();
}

} // namespace

// A key the object lacks gives an invalid QVariant, which replyValueText writes as "null".
JobFields JobFields::fromObject(const QVariantMap &object, const QString &configKey)
{
    JobFields f;
    f.prompt = object.value(QStringLiteral("prompt"));
    f.process = object.value(QStringLiteral("process"));
    f.configKey = configKey;
    f.objectId = object.value(QStringLiteral("objectId"));
    f.imgCount = object.value(QStringLiteral("imgCount"));
    f.width = object.value(QStringLiteral("width"));
    f.height = object.value(QStringLiteral("height"));
    f.image = object.value(QStringLiteral("image"));
    return f;
}

// Whole-valued doubles count only below 9.0e15, where a double still holds every integer exactly:
// 1024.0 gives 1024, while 2.5, NaN and infinity give nothing.
std::optional<qint64> wholeNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return qint64(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Order of cases: missing or null gives "null", texts and bools come next, whole reals lose their
// fraction (1024.0 gives "1024", 1.5 stays "1.5"), other integers are printed, and maps or lists
// become compact JSON.
QString replyValueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        if (const auto whole = wholeNumber(value))
            return QString::number(*whole);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        if (const auto whole = wholeNumber(value))
            return QString::number(*whole);
        break;
    }
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    return value.toString();
}

// Example: prompt "cat", process 45.0, key "k", id "a1", 4 images, 1024 by 768 and no image give
// "Prompt: ```cat``` \n\nProcess:`45%`  ![MjImage k a1 4 1024 768](null)"; the readers rely on the
// backquotes and brackets, not on the translated labels.
QString buildReply(const JobFields &job)
{
    QString text;
    text += trText(QStringLiteral("Prompt:"));
    text += QStringLiteral(" ```");
    text += replyValueText(job.prompt);
    text += QStringLiteral("``` \n\n");
    text += trText(QStringLiteral("Process:"));
    text += u'`';
    text += replyValueText(job.process);
    text += QStringLiteral("%`  ![MjImage ");
    // Only a null key is written as "null"; an empty but non-null key leaves an empty field.
    text += job.configKey.isNull() ? QStringLiteral("null") : job.configKey;
    text += u' ';
    text += replyValueText(job.objectId);
    text += u' ';
    text += replyValueText(job.imgCount);
    text += u' ';
    text += replyValueText(job.width);
    text += u' ';
    text += replyValueText(job.height);
    text += QStringLiteral("](");
    text += replyValueText(job.image);
    text += u')';
    return text;
}

QString splitProcess(const QString &text)
{
    // Empty text and text without a match both read as progress "0", so such a reply never counts
    // as finished.
    if (text.isEmpty())
        return QStringLiteral("0");
    const QString m = firstMatch(processPattern(), text);
    return m.isNull() ? QStringLiteral("0") : m;
}

QString splitPrompt(const QString &text) { return firstMatch(promptPattern(), text); }

QString splitImage(const QString &text)
{
    const QString m = firstMatch(imagePattern(), text);
    // The "http" test turns the "null" that buildReply writes for a missing image into an empty
    // result.
    return m.startsWith(QLatin1String("http")) ? m : QString();
}

// The description is split on single spaces and needs at least six parts, with any extra parts
// ignored: "MjImage k a1 4 1024 768" is valid, shows a grid (four images) and has aspect ratio
// 1024/768 ≈ 1.33.
ImageInfo parseImageDescription(const QString &description)
{
    ImageInfo info;
    const QStringList parts = description.split(u' ');
    if (parts.size() < 6 || parts.at(0) != QLatin1String("MjImage"))
        return info;
    bool countOk = false, widthOk = false, heightOk = false;
    info.configKey = parts.at(1);
    info.objectId = parts.at(2);
    info.imgCount = parts.at(3).toInt(&countOk);
    info.width = parts.at(4).toDouble(&widthOk);
    info.height = parts.at(5).toDouble(&heightOk);
    info.valid = countOk && widthOk && heightOk && std::isfinite(info.width) && std::isfinite(info.height) &&
                 info.width > 0 && info.height > 0;
    return info;
}

// grid and aspectRatio come from ImageInfo, so an invalid description gives grid false and aspect
// ratio 1.
QVariantMap MjReply::parseImageDescription(const QString &description) const
{
    const ImageInfo info = mj::parseImageDescription(description);
    QVariantMap m;
    m.insert(QStringLiteral("valid"), info.valid);
    m.insert(QStringLiteral("configKey"), info.configKey);
    m.insert(QStringLiteral("objectId"), info.objectId);
    m.insert(QStringLiteral("imgCount"), info.imgCount);
    m.insert(QStringLiteral("width"), info.width);
    m.insert(QStringLiteral("height"), info.height);
    m.insert(QStringLiteral("grid"), info.showsGrid());
    m.insert(QStringLiteral("aspectRatio"), info.aspectRatio());
    return m;
}

} // namespace tolven::mj
