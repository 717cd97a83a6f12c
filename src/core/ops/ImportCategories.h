#pragma once

#include "model/ImportedTransaction.h"
#include "model/Library.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

namespace tobaru
{

// The category each statement line is given when it is imported: the category its path names,
// else that of the payee's latest entry (the later in library order among equal dates) unless
// that entry is a transfer, as a statement line never forms one; else none. The merge files
// the lines by it and the review shows it, so the review promises only what the import applies.
// Keeps pointers into the library and the lines, which must outlive it unchanged.
class ImportCategories
{
public:
    // Remembers the latest entry of every payee the lines name, in one pass over the library;
    // each distinct payee text of the lines is normalised once, however many lines share it.
    ImportCategories(const Library& library, std::span<const ImportedTransaction> lines);

    // Paths are looked up once each, however many lines name them.
    std::optional<QUuid> categoryOf(const ImportedTransaction& line);

private:
    struct Latest {
        const Transaction* transaction = nullptr;
        std::size_t position = 0;

        void keep(const Latest& other);
    };
    static std::u16string_view textOf(const QString& payee);

    const Library* m_library;
    // By normalised payee, and by the payee texts of the lines as written.
    QHash<QString, Latest> m_latestByPayee;
    std::unordered_map<std::u16string_view, const Transaction*> m_latestByText;
    QHash<QString, std::optional<QUuid>> m_byPath;
};

} // namespace tobaru
