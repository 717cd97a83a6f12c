#pragma once

#include "store/LibraryStore.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace tobaru
{

// What the General tab shows and does, apart from its widgets: the currency choices, the
// library's counts and the currency change.
class GeneralSettingsRules
{
public:
    GeneralSettingsRules() = delete;

    static inline const QString changeCurrencyAction = QStringLiteral("Change Currency");

    // The tab edits the library only while it is open: behind the gate the store holds a
    // placeholder library, and an edit there would vanish at unlock without a word.
    static bool isEnabled(const LibraryStore& store);
    // Each common code with its name in `locale`, in the list's order.
    static QStringList currencyTitles(const QLocale& locale);
    // Where `code` stands among the common codes; none for a code outside them.
    static std::optional<int> currencyIndex(const QString& code);
    // Gives the library another currency as one undo step; amounts keep their numbers. Nothing
    // happens for the code already set or while the library isn't open.
    static void changeCurrency(LibraryStore& store, const QString& code);
    // A count as plain digits, never grouped (1234, not 1,234).
    static QString count(qsizetype n);
};

} // namespace tobaru
