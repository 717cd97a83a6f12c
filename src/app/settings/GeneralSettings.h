#pragma once

#include "frame/Screen.h"

#include <QLocale>

class QComboBox;
class QLabel;

namespace tobaru
{

class LibraryStore;

// The "General" tab: the library's currency and how many accounts, transactions and
// securities it holds. It follows the store live, whichever window changed the library.
class GeneralSettings : public Screen
{
    Q_OBJECT
public:
    explicit GeneralSettings(LibraryStore* store, const QLocale& locale = QLocale(), QWidget* parent = nullptr);

    QComboBox* currencyPicker() const { return m_currency; }
    QLabel* accountsCount() const { return m_accounts; }
    QLabel* transactionsCount() const { return m_transactions; }
    QLabel* securitiesCount() const { return m_securities; }

protected:
    void refresh() override;

private:
    LibraryStore* m_store;
    QLocale m_locale;
    QComboBox* m_currency;
    QLabel* m_accounts;
    QLabel* m_transactions;
    QLabel* m_securities;
};

} // namespace tobaru
