/*
 * Groups the Discover page's rows into sections and serves them as a list model, with the
 * arithmetic that sizes cards to fill a line. setRows keeps the rows as given and recomputes the
 * sections inside one model reset; data builds each section's card maps from its stored rows on
 * every request.
 */
#include "discover_layout.h"

#include "value_text.h"

#include <QVariantMap>
#include <cmath>
#include <tolven/core/log.h>

namespace tolven {

namespace discover {

QList<DiscoverSection> sections(const QVariantList &rows)
{
    QList<DiscoverSection> out;
    // Position in out of the uncaptioned section, -1 until the first row without a text group
    // creates it there. Example: rows with groups A, none, B, none give sections A, uncaptioned
    // (two rows), B.
    qsizetype ungrouped = -1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariant &row = rows.at(i);
        if (row.typeId() != QMetaType::QVariantMap) {
            qCWarning(lcApp) << "discover: row" << i << "is not a map; skipped";
            continue;
        }
        const QVariant group = row.toMap().value(QStringLiteral("group"));
        // Numbers, null or an absent "group" all count as no group.
        if (group.typeId() != QMetaType::QString) {
            if (ungrouped < 0) {
                ungrouped = out.size();
                out.append({QString(), false, {}});
            }
            out[ungrouped].rows.append(row);
            continue;
        }
        const QString name = group.toString();
        // The captioned check keeps a text group from ever matching the uncaptioned section.
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const DiscoverSection &s) { return s.captioned && s.group == name; });
        if (it == out.end())
            out.append({name, true, {row}});
        else
            it->rows.append(row);
    }
    return out;
}

double cardWidth(double width)
{
    // step is 296. Example: width 900 gives n = 3, remainder 12, card 280 + (12 + 16) / 3 ≈
    // 289.33; three cards plus two gaps make 868 + 32 = 900.
    const double step = kMinCardWidth + kGap;
    const double n = std::floor(width / step);
    // Narrower than one step (under 296), a single card takes the whole width.
    if (n < 1)
        return width;
    return kMinCardWidth + (std::fmod(width, step) + kGap) / n;
}

} // namespace discover

namespace {
// A card shows absent and null values as nothing, others by their text form.
QString cardText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    return v.typeId() == QMetaType::QString ? v.toString() : valueText(v);
}
} // namespace

DiscoverSectionModel::DiscoverSectionModel(QObject *parent) : QAbstractListModel(parent) {}

int DiscoverSectionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sections.size());
}

QVariant DiscoverSectionModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid and child indexes and rows out of range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DiscoverSection &s = m_sections.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case GroupRole:
        return s.group;
    case CaptionedRole:
        return s.captioned;
    case RowsRole:
        return s.rows;
    case CardsRole: {
        // Built anew on each request from the section's rows; cardText turns absent and null
        // values into empty texts.
        QVariantList cards;
        for (const QVariant &row : s.rows) {
            const QVariantMap map = row.toMap();
            QVariantMap card;
            card.insert(QStringLiteral("emojiTitle"), cardText(map.value(QStringLiteral("emojiIcon"))));
            card.insert(QStringLiteral("title"), cardText(map.value(QStringLiteral("defaultTitle"))));
            card.insert(QStringLiteral("describe"), cardText(map.value(QStringLiteral("describe"))));
            // The whole row map rides along so the delegate can act on the original entry.
            card.insert(QStringLiteral("row"), map);
            cards.append(card);
        }
        return cards;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> DiscoverSectionModel::roleNames() const
{
    return {{GroupRole, "group"}, {CaptionedRole, "captioned"}, {RowsRole, "rows"}, {CardsRole, "cards"}};
}

void DiscoverSectionModel::setRows(const QVariantList &rows)
{
    // A reset because the sections can change shape completely; m_rows keeps the rows as given, so
    // the property reads back what was set, and rowsChanged also notifies count.
    beginResetModel();
    m_rows = rows;
    m_sections = discover::sections(rows);
    endResetModel();
    Q_EMIT rowsChanged();
}

} // namespace tolven
