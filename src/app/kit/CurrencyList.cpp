/*
 * Gives the currency pickers their fixed list of codes, and a title for each code that pairs it
 * with the currency's long name in a locale as ICU reports it, or with the code itself when ICU
 * has none.
 */
#include "CurrencyList.h"

#include <unicode/ucurr.h>

namespace tobaru
{

namespace
{

QString currencyName(const QString& code, const QLocale& locale)
{
    // Only three ASCII letters go to ICU. Anything else, such as "EURO", is returned as its own
    // name, so title gives "EURO — EURO".
    const bool wellFormed = code.size() == 3
        && std::all_of(code.begin(), code.end(), [](QChar c) { return c.isLetter() && c.unicode() < 0x80; });
    if (!wellFormed) {
        return code;
    }
    const QString upper = code.toUpper();
    // ICU takes the code as a NUL-terminated UTF-16 string, upper-cased here so "cad" finds the
    // same name as "CAD".
    UChar iso[4] = {UChar(upper[0].unicode()), UChar(upper[1].unicode()), UChar(upper[2].unicode()), 0};
    UBool isChoiceFormat = false;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    const UChar* name
        = ucurr_getName(iso, locale.name().toLatin1().constData(), UCURR_LONG_NAME, &isChoiceFormat, &length, &status);
    // A failed lookup, or one that gives no name, falls back to the code.
    if (U_FAILURE(status) || !name || length <= 0) {
        return code;
    }
    // Copied using the length ICU reported.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(name), length);
}

} // namespace

const QStringList& CurrencyList::common()
{
    // Built once, on the first call, and shared by every caller after that.
    static const QStringList codes {QStringLiteral("CAD"), QStringLiteral("USD"), QStringLiteral("EUR"),
        QStringLiteral("GBP"), QStringLiteral("AUD"), QStringLiteral("NZD"), QStringLiteral("JPY"),
        QStringLiteral("CHF"), QStringLiteral("INR"), QStringLiteral("MXN")};
    return codes;
}

QString CurrencyList::title(const QString& code, const QLocale& locale)
{
    return code + QStringLiteral(" — ") + currencyName(code, locale);
}

} // namespace tobaru
