/*
 * Suggests a category for each imported transaction line. A category name the line carries wins
 * when it names a known category; its lookup by path is cached. Otherwise the line takes the
 * category of the latest library transaction whose payee key matches its payee, unless that
 * transaction is a transfer. The constructor scans the library once for the lines' payees, so
 * categoryOf only does lookups. The object keeps views into the lines' and the library's payee
 * strings, which must outlive it.
 */
#include "ops/ImportCategories.h"

#include "money/Text.h"
#include "ops/LibraryOperations.h"

#include <utility>
#include <vector>

namespace tobaru
{

void ImportCategories::Latest::keep(const Latest& other)
{
    // The later date wins, and on equal dates the later library position wins. An empty slot takes
    // any other. other must hold a transaction.
    if (!transaction || transaction->date < other.transaction->date
        || (transaction->date == other.transaction->date && position < other.position)) {
        *this = other;
    }
}

std::u16string_view ImportCategories::textOf(const QString& payee)
{
    const QStringView view(payee);
    return {view.utf16(), static_cast<std::size_t>(view.size())};
}

ImportCategories::ImportCategories(const Library& library, std::span<const ImportedTransaction> lines)
    : m_library(&library)
{
    for (const ImportedTransaction& line : lines) {
        m_latestByText.try_emplace(textOf(line.payee), nullptr);
    }
    std::vector<std::pair<std::u16string_view, QString>> keys;
    keys.reserve(m_latestByText.size());
    for (const auto& entry : m_latestByText) {
        QString key = Text::payeeKey(QStringView(entry.first.data(), static_cast<qsizetype>(entry.first.size())));
        // A payee that trims to nothing gets no key and keeps a null latest, so it never suggests
        // a category.
        if (!key.isEmpty()) {
            m_latestByPayee.insert(key, Latest {});
            keys.emplace_back(entry.first, std::move(key));
        }
    }
    if (m_latestByPayee.isEmpty()) {
        return;
    }
    // Grouped by the payee text as written first, so each distinct text is normalised once.
    // Keyed by views of the entries' own payees (QString's hash is several times slower).
    std::unordered_map<std::u16string_view, Latest> byText;
    std::size_t position = 0;
    for (const Transaction& t : library.transactions) {
        byText[textOf(t.payee)].keep(Latest {&t, position++});
    }
    for (const auto& [text, latest] : byText) {
        const auto slot
            = m_latestByPayee.find(Text::payeeKey(QStringView(text.data(), static_cast<qsizetype>(text.size()))));
        if (slot != m_latestByPayee.end()) {
            slot->keep(latest);
        }
    }
    for (const auto& [text, key] : keys) {
        m_latestByText[text] = m_latestByPayee.value(key).transaction;
    }
}

std::optional<QUuid> ImportCategories::categoryOf(const ImportedTransaction& line)
{
    if (line.categoryName && !line.categoryName->isEmpty()) {
        auto cached = m_byPath.find(*line.categoryName);
        if (cached == m_byPath.end()) {
            const std::optional<Category> found = LibraryOperations::category(*m_library, *line.categoryName);
            // Misses are cached as no value too, so an unknown path is looked up only once.
            cached = m_byPath.insert(*line.categoryName, found ? std::optional(found->id) : std::nullopt);
        }
        if (*cached) {
            return *cached;
        }
    }
    const auto known = m_latestByText.find(textOf(line.payee));
    const Transaction* latest
        = known != m_latestByText.end() ? known->second : m_latestByPayee.value(Text::payeeKey(line.payee)).transaction;
    // Transfers give no category.
    if (latest && !latest->isTransfer()) {
        return latest->categoryID;
    }
    return std::nullopt;
}

} // namespace tobaru
