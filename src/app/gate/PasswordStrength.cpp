#include "PasswordStrength.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <bitset>
#include <memory>

namespace tobaru
{

namespace
{

enum CharacterClass { lowercase, uppercase, number, other, classCount };

// Each scalar mapped on its own, without the context rules of whole-text mapping (a final
// sigma stays a sigma), so a character's case never depends on its neighbours.
icu::UnicodeString mapped(const icu::UnicodeString& cluster, bool toUpper)
{
    icu::UnicodeString result;
    for (int32_t i = 0; i < cluster.length(); i = cluster.moveIndex32(i, 1)) {
        icu::UnicodeString scalar(cluster.char32At(i));
        result += toUpper ? scalar.toUpper(icu::Locale::getRoot()) : scalar.toLower(icu::Locale::getRoot());
    }
    return result;
}

// Lowercase (or, with `upper`, uppercase): a lone scalar with the property, or a character that
// its own case mapping keeps and either the other mapping changes or, alone, is cased.
bool hasCase(const icu::UnicodeString& cluster, bool upper)
{
    const bool single = cluster.countChar32() == 1;
    const UChar32 first = cluster.char32At(0);
    if (single && u_hasBinaryProperty(first, upper ? UCHAR_UPPERCASE : UCHAR_LOWERCASE)) {
        return true;
    }
    if (mapped(cluster, upper) != cluster) {
        return false;
    }
    return mapped(cluster, !upper) != cluster || (single && u_hasBinaryProperty(first, UCHAR_CASED));
}

std::bitset<classCount> classesOf(const icu::UnicodeString& cluster)
{
    const UChar32 first = cluster.char32At(0);
    const bool isNumber = u_getIntPropertyValue(first, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
    const bool isLetter = u_hasBinaryProperty(first, UCHAR_ALPHABETIC);
    std::bitset<classCount> classes;
    classes[lowercase] = hasCase(cluster, false);
    classes[uppercase] = hasCase(cluster, true);
    classes[number] = isNumber;
    classes[other] = !isLetter && !isNumber;
    return classes;
}

} // namespace

PasswordStrength PasswordStrength::rate(QStringView password)
{
    if (password.isEmpty()) {
        return {};
    }
    const icu::UnicodeString text(reinterpret_cast<const UChar*>(password.utf16()), int32_t(password.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> clusters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));

    int characters = 0;
    std::bitset<classCount> classes;
    if (U_SUCCESS(status)) {
        clusters->setText(text);
        for (int32_t start = clusters->first(), end = clusters->next(); end != icu::BreakIterator::DONE;
             start = end, end = clusters->next()) {
            ++characters;
            classes |= classesOf(text.tempSubStringBetween(start, end));
        }
    } else {
        // Without break data every code point counts as a character.
        for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
            ++characters;
            classes |= classesOf(icu::UnicodeString(text.char32At(i)));
        }
    }

    if (characters < 8) {
        return {1, QStringLiteral("Weak")};
    }
    if (characters < 12) {
        return classes.count() < 2 ? PasswordStrength {2, QStringLiteral("Fair")}
                                   : PasswordStrength {3, QStringLiteral("Good")};
    }
    if (characters < 16) {
        return {3, QStringLiteral("Good")};
    }
    return {4, QStringLiteral("Strong")};
}

} // namespace tobaru
