#include "model/Library.h"

namespace tobaru
{

QString Library::defaultCurrencyCode(const QLocale& locale)
{
    const QString code = locale.currencySymbol(QLocale::CurrencyIsoCode);
    return code.isEmpty() ? QStringLiteral("CAD") : code;
}

} // namespace tobaru
