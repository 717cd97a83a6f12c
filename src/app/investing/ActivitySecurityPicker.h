#pragma once

#include "kit/SectionedPicker.h"

namespace tobaru
{

// The security choice of the investment activity editor: "Choose…" for none, then every
// security by symbol, read "SYMBOL — Name".
class ActivitySecurityPicker : public SectionedPicker
{
    Q_OBJECT
public:
    ActivitySecurityPicker(const QString& title, LibraryStore* store, QWidget* parent = nullptr);

protected:
    QList<PickerEntry> makeEntries() const override;
};

} // namespace tobaru
