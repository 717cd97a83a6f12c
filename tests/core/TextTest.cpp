/*
 * Checks the text helpers: trimming of space separators, a plain order by code point of the NFC
 * form, a collator order that ignores case but not accents, and stable sorts of items and names by
 * that collator. Comparisons are judged only by their sign, and each is also checked against
 * swapped operands or sort keys, so the helpers must agree with themselves as well as with the
 * tables.
 */
#include "money/Text.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tobaru;

TEST(TextTest, TrimsSpaceSeparatorsAndTabsButNotLineBreaks)
{
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"", u""},
        {u" \t ", u""},
        {u"  Rent  ", u"Rent"},
        {u"\tCoffee\t", u"Coffee"},
        {u" a  b ", u"a  b"},
        // No-break, ideographic, em and narrow no-break spaces are separators.
        {u"\u00A0Caf\u00E9\u3000", u"Caf\u00E9"},
        {u"\u2003x\u202F", u"x"},
        // Line and paragraph breaks, vertical tab and zero-width space are not.
        {u"\nMemo\r\n", u"\nMemo\r\n"},
        {u" \u2028x\u2029 ", u"\u2028x\u2029"},
        {u"\u000Bx\u200B", u"\u000Bx\u200B"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(Text::trimmed(text), QString::fromUtf16(c.expected)) << text.toStdString();
    }
}

TEST(TextTest, PlainOrderIsCodePointOrderOfNfc)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    };
    const Case cases[] = {
        {u"", u"", 0},
        {u"", u"a", -1},
        {u"ab", u"abc", -1},
        {u"apple", u"banana", -1},
        // Case-sensitive: every capital comes before every small letter.
        {u"Zebra", u"apple", -1},
        {u"a", u"A", 1},
        // Canonically equivalent spellings are equal; é sorts by its composed code point.
        {u"Caf\u00E9", u"Cafe\u0301", 0},
        {u"Cafe\u0301", u"Caff", 1},
        {u"\u212B", u"\u00C5", 0},
        // U+1F600 is above U+FFFD although its first UTF-16 unit (U+D83D) is below.
        {u"\uFFFD", u"\U0001F600", -1},
        {u"x\U0001F600", u"x\uE000", 1},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        const int result = Text::comparePlain(a, b);
        // (result > 0) - (result < 0) maps any int to -1, 0 or 1, since only the sign is meant.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << a.toStdString() << " vs " << b.toStdString();
        // Swapped operands must give the opposite sign, and plainLess must be true exactly when
        // the sign is negative.
        const int reverse = Text::comparePlain(b, a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << b.toStdString() << " vs " << a.toStdString();
        EXPECT_EQ(Text::plainLess(a, b), c.sign < 0);
    }
}

TEST(TextTest, LocalizedOrderIgnoresCaseNotAccents)
{
    struct Case {
        const char* locale;
        const char16_t* a;
        const char16_t* b;
        int sign;
    };
    const Case cases[] = {
        {"en_US", u"apple", u"Apple", 0},
        {"en_US", u"apple", u"Banana", -1},
        {"en_US", u"Zoo", u"apple", 1},
        {"en_US", u"resume", u"r\u00E9sum\u00E9", -1},
        {"en_US", u"r\u00E9sum\u00E9", u"RE\u0301SUME\u0301", 0},
        {"de_DE", u"\u00D6l", u"Zucker", -1},
        // Swedish puts ö after z.
        {"sv_SE", u"\u00D6l", u"Zucker", 1},
        // Without a language, names still sort regardless of case.
        {"C", u"apple", u"Banana", -1},
    };
    for (const auto& c : cases) {
        const QCollator collator = Text::nameCollator(QLocale(QString::fromLatin1(c.locale)));
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        const int result = Text::compareLocalized(a, b, collator);
        EXPECT_EQ((result > 0) - (result < 0), c.sign)
            << c.locale << " " << a.toStdString() << " vs " << b.toStdString();
        // The sort keys must order every pair as compareLocalized does, so keys can stand in for
        // repeated comparisons.
        const int byKeys = collator.sortKey(a).compare(collator.sortKey(b));
        EXPECT_EQ((byKeys > 0) - (byKeys < 0), c.sign) << c.locale << " keys " << a.toStdString();
    }
}

TEST(TextTest, SortByNameIsStableAndLocalized)
{
    struct Item {
        QString name;
        int libraryOrder;
    };
    for (const char* locale : {"en_US", "C"}) {
        // libraryOrder is the input position; the sort ignores case, so the three apples keep
        // input order 1, 3, 5 and the bananas 0, 4, which shows the sort is stable, and Éclair
        // comes after cherry in both locales.
        std::vector<Item> items = {
            {"banana", 0},
            {"Apple", 1},
            {"cherry", 2},
            {"apple", 3},
            {"Banana", 4},
            {"APPLE", 5},
            {QString::fromUtf16(u"\u00C9clair"), 6},
        };
        Text::sortByName(items, Text::nameCollator(QLocale(QString::fromLatin1(locale))),
            [](const Item& item) { return item.name; });
        std::vector<int> order;
        for (const auto& item : items)
            order.push_back(item.libraryOrder);
        EXPECT_EQ(order, (std::vector<int> {1, 3, 5, 0, 4, 2, 6})) << locale;
    }

    QStringList names = {QString::fromUtf16(u"\u00D6l"), "Zucker", "apfel"};
    // Swedish puts Ö after Z, and lowercase apfel still comes first because case is ignored.
    Text::sortNames(names, Text::nameCollator(QLocale("sv_SE")));
    EXPECT_EQ(names, (QStringList {"apfel", "Zucker", QString::fromUtf16(u"\u00D6l")}));
    QStringList empty;
    // An empty list must stay empty.
    Text::sortNames(empty, Text::nameCollator(QLocale("en_US")));
    EXPECT_TRUE(empty.isEmpty());
}
