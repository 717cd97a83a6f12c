/*
 * Tests PasswordStrength::rate against tables of passwords, each with an expected score and label.
 * The cases pin these bands: empty scores 0 with no label, under eight characters is Weak, eight
 * to eleven of a single class is Fair, eight or more with a second class is Good, twelve to
 * fifteen of one class is Good, and sixteen or more is Strong. Length is counted in characters as
 * a reader sees them, not in UTF-16 code units or code points. The Unicode cases place passwords
 * at those thresholds, where counting the wrong unit or putting a character in the wrong class
 * would change the band.
 */
#include "gate/PasswordStrength.h"

#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

// why is printed when a case fails; password is a UTF-16 literal, so non-Latin cases can be
// written as escapes.
struct StrengthCase {
    const char* why;
    const char16_t* password;
    int score;
    const char* label;
};

// Builds long passwords by repeating one character, which may span several code units.
QString repeated(const char16_t* piece, int times)
{
    return QString::fromUtf16(piece).repeated(times);
}

// Taking the array by reference lets the size come from the table itself, so no count is passed;
// each case is rated on its own.
template <std::size_t N> void expectRatings(const StrengthCase (&cases)[N])
{
    for (const StrengthCase& c : cases) {
        const PasswordStrength rating = PasswordStrength::rate(QString::fromUtf16(c.password));
        EXPECT_EQ(rating.score, c.score) << c.why;
        // Expected labels are plain ASCII, so Latin-1 conversion is enough.
        EXPECT_EQ(rating.label, QString::fromLatin1(c.label)) << c.why;
    }
}

} // namespace

TEST(PasswordStrengthTest, LengthAndClasses)
{
    // "seven of four classes" stays Weak, so length under eight decides before classes are
    // counted.
    const StrengthCase cases[] = {
        {"empty", u"", 0, ""},
        {"one character", u"a", 1, "Weak"},
        {"three lowercase", u"abc", 1, "Weak"},
        {"seven of four classes", u"aB3$xY!", 1, "Weak"},
        {"eight lowercase", u"abcdefgh", 2, "Fair"},
        {"eleven lowercase", u"abcdefghijk", 2, "Fair"},
        {"eight uppercase", u"ABCDEFGH", 2, "Fair"},
        {"eight digits", u"12345678", 2, "Fair"},
        {"eight punctuation", u"!@#$%^&*", 2, "Fair"},
        {"seven lowercase and a digit", u"abcdefg1", 3, "Good"},
        {"seven lowercase and an uppercase", u"abcdefgH", 3, "Good"},
        {"a space is another character", u"abcd efg", 3, "Good"},
        {"twelve of one class", u"aaaaaaaaaaaa", 3, "Good"},
        {"fifteen of one class", u"aaaaaaaaaaaaaaa", 3, "Good"},
        {"sixteen of one class", u"aaaaaaaaaaaaaaaa", 4, "Strong"},
    };
    expectRatings(cases);
}

// Eight characters sit where the classes decide between fair and good, and where counting code
// units or code points instead of characters would move a password into another band.
TEST(PasswordStrengthTest, CharactersAreWhatTheUserSees)
{
    // Family, flag and skin-tone cases are six letters plus one character, seven in all, hence
    // Weak; counting code points would reach eight. Eight uncased letters score Fair with no class
    // at all, and adding a lowercase letter to them still leaves one class.
    const StrengthCase cases[] = {
        {"precomposed accents, one class", u"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 2, "Fair"},
        {"decomposed accents count once and are lowercase", u"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301",
            2, "Fair"},
        {"decomposed capital beside a lowercase", u"E\u0301bcdefgh", 3, "Good"},
        {"Greek lowercase", u"\u03b1\u03b2\u03b3\u03b4\u03b5\u03b6\u03b7\u03b8", 2, "Fair"},
        {"Cyrillic capital and lowercase", u"\u041f\u0440\u0438\u0432\u0435\u0442\u044b\u0439", 3, "Good"},
        {"an emoji is another character", u"abcdefg\U0001F600", 3, "Good"},
        {"a family emoji is one character", u"abcdef\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 1,
            "Weak"},
        {"a flag is one character", u"abcdef\U0001F1E8\U0001F1E6", 1, "Weak"},
        {"a skin tone stays with its emoji", u"abcdef\U0001F44D\U0001F3FD", 1, "Weak"},
        {"uncased letters are in no class", u"\u4e2d\u6587\u5bc6\u7801\u4e2d\u6587\u5bc6\u7801", 2, "Fair"},
        {"uncased letters are not other characters", u"\u4e2d\u6587\u5bc6\u7801\u4e2d\u6587\u5bc6a", 2, "Fair"},
        {"Arabic letters beside a digit", u"\u0645\u0631\u062d\u0628\u0627\u0633\u0631\u0661", 2, "Fair"},
        {"uncased letters beside a digit and a symbol",
            u"\u4e2d\u6587\u5bc6\u7801\u4e2d\u6587"
            u"1!",
            3, "Good"},
        {"Arabic-Indic digit is a number", u"abcdefg\u0663", 3, "Good"},
        {"a fraction is a number", u"abcdefg\u00bd", 3, "Good"},
        {"titlecase is neither lower nor upper", u"\u01c5\u01c5\u01c5\u01c5\u01c5\u01c5\u01c5a", 2, "Fair"},
        {"a Roman numeral is uppercase and a number", u"\u216b\u216b\u216b\u216b\u216b\u216b\u216b\u216b", 3, "Good"},
    };
    expectRatings(cases);
}

TEST(PasswordStrengthTest, LongPasswordsOfWideCharacters)
{
    // 16 emoji are 32 code units; 15 family emoji are 165.
    EXPECT_EQ(PasswordStrength::rate(repeated(u"\U0001F600", 16)).score, 4);
    // Fifteen characters fall in the twelve-to-fifteen band (Good), although there are 165 code
    // units.
    EXPECT_EQ(
        PasswordStrength::rate(repeated(u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 15)).score, 3);
    // Seven characters are Weak, although they take fourteen code units.
    EXPECT_EQ(PasswordStrength::rate(repeated(u"\U0001F600", 7)).label, "Weak");
}
