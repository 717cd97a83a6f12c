#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace tobaru
{

// The currencies a library may be given, as the pickers offer them.
class CurrencyList
{
public:
    CurrencyList() = delete;

    // "CAD", "USD", "EUR", "GBP", "AUD", "NZD", "JPY", "CHF", "INR", "MXN", in this order.
    static const QStringList& common();
    // "CAD — Canadian Dollar": the code and the currency's name in `locale`, or the code again
    // where the locale has no name for it.
    static QString title(const QString& code, const QLocale& locale);
};

} // namespace tobaru
