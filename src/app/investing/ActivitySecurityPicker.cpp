#include "ActivitySecurityPicker.h"

#include "InvestmentTransactionDraft.h"
#include "store/LibraryStore.h"

namespace tobaru
{

ActivitySecurityPicker::ActivitySecurityPicker(const QString& title, LibraryStore* store, QWidget* parent)
    : SectionedPicker(title, store, parent)
{
    // A long name must not widen the sheet: the list shows it whole, the closed picker elides.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(24);
    rebuild();
}

QList<PickerEntry> ActivitySecurityPicker::makeEntries() const
{
    QList<PickerEntry> entries {PickerEntry::choice(QStringLiteral("Choose\u2026"), std::nullopt)};
    for (const Security& security : InvestmentTransactionDraft::securityOptions(store()->library())) {
        entries.append(PickerEntry::choice(InvestmentTransactionDraft::optionText(security), security.id));
    }
    return entries;
}

} // namespace tobaru
