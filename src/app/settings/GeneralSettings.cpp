/*
 * Builds the General tab: a currency picker plus counts of accounts, transactions and securities.
 * A currency choice goes through GeneralSettingsRules and then marks the tab stale. The picker is
 * therefore set again from the library's own code rather than left on the user's click. refresh
 * runs on library and access-state changes and disables the tab as the rules decide.
 */
#include "GeneralSettings.h"

#include "kit/CurrencyList.h"
#include "settings/GeneralSettingsRules.h"
#include "settings/SettingsSection.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tobaru
{

GeneralSettings::GeneralSettings(LibraryStore* store, const QLocale& locale, QWidget* parent)
    : Screen(parent)
    , m_store(store)
    , m_locale(locale)
    , m_currency(new QComboBox)
    , m_accounts(SettingsSection::valueLabel())
    , m_transactions(SettingsSection::valueLabel())
    , m_securities(SettingsSection::valueLabel())
{
    auto* layout = new QVBoxLayout(this);
    auto* section = new SettingsSection;
    const QStringList titles = GeneralSettingsRules::currencyTitles(locale);
    // Titles are paired by index with CurrencyList::common(), whose code becomes the item's data
    // read back on a choice.
    for (qsizetype i = 0; i < titles.size(); ++i) {
        m_currency->addItem(titles[i], CurrencyList::common()[i]);
    }
    section->addRow(QStringLiteral("Currency"), m_currency);
    section->addRow(QStringLiteral("Accounts"), m_accounts);
    section->addRow(QStringLiteral("Transactions"), m_transactions);
    section->addRow(QStringLiteral("Securities"), m_securities);
    layout->addWidget(section);
    layout->addStretch(1);

    connect(m_currency, &QComboBox::activated, this, [this](int index) {
        GeneralSettingsRules::changeCurrency(*m_store, m_currency->itemData(index).toString());
        // An ignored choice (the library closed meanwhile) leaves the picker on the library's code.
        markStale();
    });
    refreshOn(m_store, &LibraryStore::libraryChanged);
    refreshOn(m_store, &LibraryStore::accessStateChanged);
    markStale();
}

void GeneralSettings::refresh()
{
    const Library& library = m_store->library();
    setEnabled(GeneralSettingsRules::isEnabled(*m_store));
    {
        const QSignalBlocker blocker(m_currency);
        // A code outside the list leaves no choice selected; the picker still names it.
        m_currency->setPlaceholderText(CurrencyList::title(library.currencyCode, m_locale));
        // Example: a code not in the common list gives nullopt, so index -1 clears the selection
        // and the placeholder shows that code's title instead.
        m_currency->setCurrentIndex(GeneralSettingsRules::currencyIndex(library.currencyCode).value_or(-1));
    }
    // Each count is the size of the library's collection, worded by GeneralSettingsRules::count.
    m_accounts->setText(GeneralSettingsRules::count(library.accounts.size()));
    m_transactions->setText(GeneralSettingsRules::count(library.transactions.size()));
    m_securities->setText(GeneralSettingsRules::count(library.securities.size()));
}

} // namespace tobaru
