// The emoji catalogue and the picker's tile model.

#include "emoji.h"
#include "emoji_grid_model.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace tolven;

namespace {

constexpr char32_t kZwj = 0x200D;
constexpr char32_t kVs16 = 0xFE0F;

// Builds a QString from UTF-32 code points; those above U+FFFF become surrogate pairs.
QString fromCodePoints(std::initializer_list<char32_t> cps)
{
    return QString::fromUcs4(std::data(cps), qsizetype(cps.size()));
}

// A linear search by name. It returns a pointer into emojiList(), which stays valid because the
// list is built once. It returns nullptr when no entry matches, and callers dereference the result
// directly.
const Emoji *byName(const QString &name)
{
    for (const Emoji &e : emojiList())
        if (e.name() == name)
            return &e;
    return nullptr;
}

} // namespace

class EmojiCatalogueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The catalogue has 377 entries with no repeated emoji or name. The address check shows that
    // every call returns the same list.
    void entriesAreDistinctAndInOrder()
    {
        const auto &list = emojiList();
        QCOMPARE(list.size(), 377);
        QCOMPARE(&emojiList(), &list); // made once
        QSet<QString> emojis, names;
        for (const Emoji &e : list) {
            emojis.insert(e.emoji());
            names.insert(e.name());
        }
        QCOMPARE(emojis.size(), 377);
        QCOMPARE(names.size(), 377);
        QCOMPARE(list.first().emoji(), QStringLiteral("😀"));
        QCOMPARE(list.last().emoji(), QStringLiteral("💼"));
        QCOMPARE(list.last().name(), QStringLiteral("Briefcase"));
        QCOMPARE(list.at(2).emoji(), QStringLiteral("😄"));
        QCOMPARE(list.at(2).name(), QStringLiteral("Grinning Face With Smiling Eyes"));
    }

    // Walks each entry's code points and checks where joiners and selectors may stand.
    void compositionAndSelectors()
    {
        int single = 0, joined = 0, withSelector = 0;
        // The only code points a U+FE0F selector may follow.
        static const QSet<char32_t> takesSelector = {0x2640, 0x2642, 0x2695, 0x2696, 0x2708, 0x2764, 0x1F575};
        for (const Emoji &e : emojiList()) {
            const QList<uint> cps = e.emoji().toUcs4();
            if (cps.size() == 1)
                ++single;
            if (cps.contains(kZwj))
                ++joined;
            if (cps.contains(kVs16))
                ++withSelector;
            // Victory Hand is exempt from both checks below: its selector follows a code point
            // outside the set, and it has no joiner.
            const bool victory = e.name() == QLatin1String("Victory Hand");
            for (qsizetype i = 0; i < cps.size(); ++i) {
                const char32_t c = cps.at(i);
                if (c == kVs16) {
                    // A selector must follow one of the listed code points; a selector at the
                    // start fails.
                    QVERIFY2(victory || (i > 0 && takesSelector.contains(cps.at(i - 1))),
                             qPrintable(e.name()));
                } else if (c == kZwj) {
                    // A joiner stands only between two components.
                    QVERIFY2(i > 0 && i + 1 < cps.size() && cps.at(i - 1) != kZwj, qPrintable(e.name()));
                    // The joiner's next code point must be a component, not another joiner or a
                    // selector.
                    QVERIFY2(cps.at(i + 1) != kZwj && cps.at(i + 1) != kVs16, qPrintable(e.name()));
                } else if (i > 0 && !victory) {
                    // Every component after the first follows a joiner.
                    QVERIFY2(cps.at(i - 1) == kZwj, qPrintable(e.name()));
                }
            }
        }
        // Singles and joined entries never overlap, since a lone joiner fails the checks. So 377 −
        // 248 − 128 = 1 entry has several code points and no joiner; Victory Hand is that entry.
        QCOMPARE(single, 248);
        QCOMPARE(joined, 128);
        QCOMPARE(withSelector, 70);

        // The singles that stand without a selector.
        for (char32_t c : {0x263A, 0x2639, 0x2620, 0x1F590, 0x261D, 0x270D, 0x1F441, 0x1F574, 0x1F5E3, 0x2602,
                           0x1F576, 0x26D1}) {
            // Each of these code points has its own single-code-point entry, without a selector.
            const QString text = QString::fromUcs4(&c, 1);
            QVERIFY2(std::any_of(emojiList().cbegin(), emojiList().cend(),
                                 [&](const Emoji &e) { return e.emoji() == text; }),
                     qPrintable(QString::number(c, 16)));
        }
        QCOMPARE(byName("Victory Hand")->emoji(), fromCodePoints({0x270C, kVs16}));
        QCOMPARE(byName("Kiss: Man, Man")->emoji(),
                 fromCodePoints({0x1F468, kZwj, 0x2764, kVs16, kZwj, 0x1F48B, kZwj, 0x1F468}));
        // The selector may follow the base as well as the joined sign.
        QCOMPARE(byName("Man Detective")->emoji(), fromCodePoints({0x1F575, kVs16, kZwj, 0x2642, kVs16}));
        QCOMPARE(byName("Family: Man, Woman, Girl, Boy")->emoji(),
                 fromCodePoints({0x1F468, kZwj, 0x1F469, kZwj, 0x1F467, kZwj, 0x1F466}));
        QCOMPARE(byName("Man: Red Hair")->emoji(), fromCodePoints({0x1F468, kZwj, 0x1F9B0}));
    }

    // Ranges are 1-based inclusive positions, and hasSkinTone must be true exactly inside them: 46
    // + 106 + 11 + 6 = 169 entries.
    void skinTonesOnTheirRanges()
    {
        const auto &list = emojiList();
        const QList<std::pair<int, int>> ranges = {{118, 163}, {173, 278}, {283, 293}, {296, 301}};
        int tones = 0;
        for (int n = 1; n <= list.size(); ++n) {
            const bool inRange = std::any_of(ranges.cbegin(), ranges.cend(),
                                             [n](const auto &r) { return n >= r.first && n <= r.second; });
            QVERIFY2(list.at(n - 1).hasSkinTone() == inRange, qPrintable(list.at(n - 1).name()));
            tones += inRange;
        }
        QCOMPARE(tones, 169);
        // The ranges' ends, by name.
        const QStringList ends = {"Heart Hands",
                                  "Nose",
                                  "Baby",
                                  "Woman Elf",
                                  "Man Getting Massage",
                                  "Man in Suit Levitating",
                                  "Man in Steamy Room",
                                  "Men Holding Hands"};
        // Names alternate between the first and last position of each range: i / 2 picks the
        // range, and i % 2 picks its end. For example, i = 3 gives position 278, index 277, "Woman
        // Elf".
        for (int i = 0; i < ends.size(); ++i) {
            const auto &r = ranges.at(i / 2);
            QCOMPARE(list.at((i % 2 ? r.second : r.first) - 1).name(), ends.at(i));
        }
    }

    void textAndMapForms()
    {
        const Emoji &grin = emojiList().first();
        QCOMPARE(grin.toString(), QStringLiteral("Emoji: 😀, Name: Grinning Face, HasSkinTone: false"));
        // Index 117 is position 118, the first entry with a skin tone.
        const Emoji &hands = emojiList().at(117);
        QCOMPARE(hands.toString(), QStringLiteral("Emoji: 🫶, Name: Heart Hands, HasSkinTone: true"));
        const QVariantMap m = hands.toMap();
        // QVariantMap keeps keys sorted, so the order is alphabetical, not insertion order.
        QCOMPARE(m.keys(), (QStringList{"emoji", "hasSkinTone", "name"}));
        QCOMPARE(m.value("emoji").toString(), QStringLiteral("🫶"));
        QCOMPARE(m.value("name").toString(), QStringLiteral("Heart Hands"));
        QCOMPARE(m.value("hasSkinTone").typeId(), QMetaType::Bool);
        QCOMPARE(m.value("hasSkinTone").toBool(), true);
    }

    // 377 tiles in 5 columns: 75 full rows hold 375, and the remaining 2 form a 76th row.
    void gridRows()
    {
        EmojiGridModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 377);
        QCOMPARE(model.columns(), 5);
        QCOMPARE(model.gridRows(), 76);
        QCOMPARE(model.lastRowTiles(), 2);
        QCOMPARE(model.data(model.index(376), EmojiGridModel::EmojiRole).toString(), QStringLiteral("💼"));
    }

    // A match needs the exact string. An added selector or missing joiners give −1, and an empty
    // string matches nothing.
    void selectionMark_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("index");
        QTest::newRow("default emoji: entry 3") << QStringLiteral("😄") << 2;
        QTest::newRow("with a selector the catalogue lacks") << fromCodePoints({0x263A, kVs16}) << -1;
        QTest::newRow("the catalogue's own form") << fromCodePoints({0x263A}) << 18;
        QTest::newRow("joined family") << fromCodePoints({0x1F468, kZwj, 0x1F469, kZwj, 0x1F466}) << 308;
        QTest::newRow("family without joiners") << fromCodePoints({0x1F468, 0x1F469, 0x1F466}) << -1;
        QTest::newRow("empty") << QString() << -1;
    }

    void selectionMark()
    {
        QFETCH(QString, selected);
        QFETCH(int, index);
        EmojiGridModel model;
        model.setSelectedEmoji(QStringLiteral("😀"));
        // The spy starts after 😀, at row 0, is marked, so row 0 is always redrawn, and the new row
        // only when one is found.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setSelectedEmoji(selected);
        QCOMPARE(model.selectedIndex(), index);
        int marked = 0;
        for (int row = 0; row < model.rowCount(); ++row)
            marked += model.data(model.index(row), EmojiGridModel::SelectedRole).toBool();
        QCOMPARE(marked, index < 0 ? 0 : 1);
        // The old mark and the new one are redrawn.
        QCOMPARE(changed.count(), index < 0 ? 1 : 2);
        // The first redraw is the old mark at row 0.
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    }
};

QTEST_GUILESS_MAIN(EmojiCatalogueTest)
#include "test_emoji_catalogue.moc"
