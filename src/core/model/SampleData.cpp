/*
 * Builds a starting library: the given currency plus default categories.
 */
#include "model/SampleData.h"

#include "model/DefaultCategories.h"

namespace tobaru
{

Library SampleData::emptyLibrary(const QString& currencyCode)
{
    Library library(currencyCode);
    const QList<Category> categories = DefaultCategories::make();
    // The range constructor appends each category in order.
    library.categories = SharedList<Category>(categories.begin(), categories.end());
    return library;
}

} // namespace tobaru
