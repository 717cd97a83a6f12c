/*
 * Static helpers behind the General tab: currency choices are built from the common currency list
 * in its order, an index maps a code back into that list, and a currency change goes through the
 * store's mutate as one named step, only while the library is open.
 */
#include "GeneralSettingsRules.h"

#include "kit/CurrencyList.h"

namespace tobaru
{

bool GeneralSettingsRules::isEnabled(const LibraryStore& store)
{
    return store.accessState().is(LibraryStore::AccessState::Case::open);
}

QStringList GeneralSettingsRules::currencyTitles(const QLocale& locale)
{
    QStringList titles;
    for (const QString& code : CurrencyList::common()) {
        titles.append(CurrencyList::title(code, locale));
    }
    return titles;
}

std::optional<int> GeneralSettingsRules::currencyIndex(const QString& code)
{
    const qsizetype index = CurrencyList::common().indexOf(code);
    // indexOf gives -1 for a code outside the list, which becomes none; any other index is
    // narrowed to int.
    return index < 0 ? std::nullopt : std::optional<int>(int(index));
}

void GeneralSettingsRules::changeCurrency(LibraryStore& store, const QString& code)
{
    if (!isEnabled(store)) {
        return;
    }
    store.mutate(changeCurrencyAction, [&code](Library& library) { library.currencyCode = code; });
}

QString GeneralSettingsRules::count(qsizetype n)
{
    return QString::number(n);
}

} // namespace tobaru
