#include "Text.h"

namespace tobaru
{

namespace
{

// Below U+0300 every character is already in NFC and nothing composes with it, so such text
// needs no normalizing.
bool isComposed(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; });
}

int compareCodePoints(QStringView a, QStringView b)
{
    auto i = a.begin();
    auto j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j) {
        char16_t x = i->unicode();
        char16_t y = j->unicode();
        if (x == y)
            continue;
        // Surrogates (U+D800...U+DFFF) stand for code points above every BMP character, so
        // lift them above U+E000...U+FFFF before comparing units.
        const auto lift
            = [](char16_t u) { return u >= 0xD800 ? static_cast<char16_t>(u < 0xE000 ? u + 0x2000 : u - 0x800) : u; };
        return lift(x) < lift(y) ? -1 : 1;
    }
    if (i == a.end())
        return j == b.end() ? 0 : -1;
    return 1;
}

} // namespace

bool Text::isTrimmedSpace(char16_t c)
{
    return c == u'\t' || QChar::category(char32_t {c}) == QChar::Separator_Space;
}

QString Text::trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedSpace(text[begin].unicode()))
        ++begin;
    while (end > begin && isTrimmedSpace(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin).toString();
}

int Text::comparePlain(QStringView a, QStringView b)
{
    if (isComposed(a) && isComposed(b))
        return compareCodePoints(a, b);
    const QString left = a.toString().normalized(QString::NormalizationForm_C);
    const QString right = b.toString().normalized(QString::NormalizationForm_C);
    return compareCodePoints(left, right);
}

QCollator Text::nameCollator(const QLocale& locale)
{
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

int Text::compareLocalized(QStringView a, QStringView b, const QCollator& collator)
{
    return collator.compare(a, b);
}

} // namespace tobaru
