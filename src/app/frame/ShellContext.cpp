/*
 * Reads the currency code from the store's library, and falls back to CAD when no store is set.
 */
#include "ShellContext.h"

#include "store/LibraryStore.h"

namespace tobaru
{

QString ShellContext::currencyCode() const
{
    return store ? store->library().currencyCode : QStringLiteral("CAD");
}

} // namespace tobaru
