/*
 * Turns raw configuration maps into the typed values that screens read. Copywriting::fromMap reads
 * its texts through shownText, and TemplateRow::fromJson does the same for a row's three shown
 * fields while keeping the whole map. TemplateListModel::setRows converts a list, dropping
 * elements that are not maps, and replaces its rows. dataAt serves each role from the stored
 * TemplateRow.
 */
#include "server_config.h"

#include "value_text.h"

#include <tolven/core/log.h>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

QString shownText(const QVariant &value)
{
    // An absent key gives an invalid variant and a JSON null gives a null one; both return empty
    // before valueText is reached.
    if (!value.isValid() || value.isNull())
        return {};
    return valueText(value);
}

Copywriting Copywriting::fromMap(const QVariantMap &copywriting)
{
    Copywriting c;
    c.coinBalanceDescription = shownText(copywriting.value(u"coinBalanceDescription"_s));
    c.inviteCodeDescription = shownText(copywriting.value(u"inviteCodeDescription"_s));
    c.supportDescription = shownText(copywriting.value(u"supportDescription"_s));
    c.dataSecurity = shownText(copywriting.value(u"dataSecurity"_s));
    const QVariant email = copywriting.value(u"feedbackEmail"_s);
    // Tested on the raw value, so an empty address string still counts as named, while an absent
    // or null one does not.
    c.hasFeedbackEmail = email.isValid() && !email.isNull();
    c.feedbackEmail = shownText(email);
    return c;
}

std::optional<TemplateRow> TemplateRow::fromJson(const QVariant &element)
{
    if (element.typeId() != QMetaType::QVariantMap) {
        qCWarning(lcApp) << "template row that is not an object; skipped";
        return std::nullopt;
    }
    TemplateRow t;
    t.row = element.toMap();
    // A false, zero or empty value shows as nothing, as an absent one does.
    const auto text = [&](const QString &key) {
        const QVariant v = t.row.value(key);
        // Example: "describe": 0 or false shows an empty description, while "describe": "0" is a
        // string and shows the text 0.
        const bool blank = (v.typeId() == QMetaType::Bool && !v.toBool()) ||
                           ((v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                             v.typeId() == QMetaType::LongLong) &&
                            v.toDouble() == 0);
        return blank ? QString() : shownText(v);
    };
    t.title = text(u"defaultTitle"_s);
    t.emojiTitle = text(u"emojiIcon"_s);
    t.describe = text(u"describe"_s);
    return t;
}

QHash<int, QByteArray> TemplateListModel::roleNames() const
{
    return {
        {TitleRole, "title"}, {EmojiTitleRole, "emojiTitle"}, {DescribeRole, "describe"}, {RowRole, "row"}};
}

void TemplateListModel::setRows(const QVariantList &rows)
{
    QList<TemplateRow> next;
    for (const QVariant &element : rows) {
        if (auto t = TemplateRow::fromJson(element))
            next.append(std::move(*t));
    }
    // Skipped elements leave no gap: the model's rows are the remaining maps in their input order.
    resetItems(m_rows, next);
}

QVariant TemplateListModel::dataAt(int row, int role) const
{
    const TemplateRow &t = m_rows.at(row);
    switch (role) {
    case TitleRole:
        return t.title;
    case EmojiTitleRole:
        return t.emojiTitle;
    case DescribeRole:
        return t.describe;
    case RowRole:
        return t.row;
    default:
        return {};
    }
}

} // namespace tolven
