#pragma once

#include "SectionedPicker.h"

namespace tobaru
{

class LibraryIndex;

// The choice of an open account, one section per account group (Banking, Credit,
// Investments, Property & Debt), each account by name with its type's symbol. Options:
// a "None" choice first, one account left out (the other side of a transfer), and
// investment accounts only. A group with nothing left to list shows no section.
class AccountPicker : public SectionedPicker
{
    Q_OBJECT
public:
    struct Options {
        std::optional<QUuid> excluding;
        bool includeNone = false;
        bool investmentOnly = false;
    };

    AccountPicker(const QString& title, LibraryStore* store, QWidget* parent = nullptr);
    AccountPicker(const QString& title, LibraryStore* store, Options options, QWidget* parent = nullptr);

    const Options& options() const { return m_options; }
    void setExcluding(const std::optional<QUuid>& accountID);
    void setIncludeNone(bool on);
    void setInvestmentOnly(bool on);

    static QList<PickerEntry> entries(const LibraryIndex& index, const Options& options);

protected:
    QList<PickerEntry> makeEntries() const override;

private:
    Options m_options;
};

} // namespace tobaru
