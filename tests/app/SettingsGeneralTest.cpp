/*
 * Drives the General tab of the Settings window over a store opened from a data file. The tests
 * check, through the tab's widgets and the shared undo stack, how a currency change is recorded,
 * how a code with no entry in the list is shown, how the library counts read, and what the tab
 * shows while the window is locked or the store is gated. Each test opens a store, builds the
 * view, then reads widgets or activates them. It calls settle so that queued updates land before
 * any check.
 */
#include "SettingsFixture.h"

#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "ops/LibraryOperations.h"
#include "settings/GeneralSettings.h"
#include "settings/GeneralSettingsRules.h"

#include <QComboBox>
#include <QLabel>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

using GeneralSettingsTest = SettingsTest;

// Looks the item up by its data, the currency code, not by its shown text, so label wording
// doesn't matter; gives -1 when no item carries the code.
int indexOf(QComboBox* picker, const QString& code)
{
    return picker->findData(code);
}

TEST_F(GeneralSettingsTest, ChangingTheCurrencyIsOneUndoStepAndTheSameCodeNone)
{
    openStore(sampleLibrary());
    GeneralSettings* tab = showTab(makeView().general());
    QComboBox* picker = tab->currencyPicker();
    EXPECT_EQ(picker->currentData().toString(), QStringLiteral("EUR"));
    const Library before = store->library();

    // Emitting activated acts like the user picking that item; picking EUR again, the code already
    // in place, must push no undo step.
    emit picker->activated(indexOf(picker, QStringLiteral("EUR")));
    settle();
    EXPECT_EQ(undo.undoCount(), 0u);

    emit picker->activated(indexOf(picker, QStringLiteral("JPY")));
    settle();
    // A different code is exactly one undo step, named by the rule's action name.
    ASSERT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), GeneralSettingsRules::changeCurrencyAction);
    Library expected = before;
    expected.currencyCode = QStringLiteral("JPY");
    // No amount is converted.
    EXPECT_EQ(store->library(), expected);

    // Undo restores the code in the store, and the picker moves back to EUR as well, so the picker
    // follows store changes and not only its own picks.
    undo.undo();
    settle();
    EXPECT_EQ(store->library().currencyCode, QStringLiteral("EUR"));
    EXPECT_EQ(picker->currentData().toString(), QStringLiteral("EUR"));
}

TEST_F(GeneralSettingsTest, ACodeOutsideTheListSelectsNothingUntilOneIsPicked)
{
    Library library = sampleLibrary();
    library.currencyCode = QStringLiteral("SEK");
    openStore(library);
    QComboBox* picker = showTab(makeView().general())->currencyPicker();
    // SEK has no item in the picker, so nothing is selected (index -1) and the placeholder text
    // names the code instead.
    EXPECT_EQ(picker->currentIndex(), -1);
    EXPECT_TRUE(picker->placeholderText().startsWith(QStringLiteral("SEK — ")));

    emit picker->activated(indexOf(picker, QStringLiteral("CAD")));
    settle();
    EXPECT_EQ(store->library().currencyCode, QStringLiteral("CAD"));
    EXPECT_EQ(picker->currentData().toString(), QStringLiteral("CAD"));
}

TEST_F(GeneralSettingsTest, CountsArePlainDigits)
{
    Library library = sampleLibrary();
    // One transfer is two entries; 1,234 entries read without a separator.
    Account savings = library.accounts[0];
    // A fresh id makes the copy a second account rather than a duplicate of the first.
    savings.id = QUuid::createUuid();
    savings.name = QStringLiteral("Savings");
    library.accounts.push_back(savings);
    for (int i = 0; i < 1232; ++i) {
        addEntry(library, QStringLiteral("Entry %1").arg(i));
    }
    Transaction transfer = library.transactions[0];
    transfer.id = QUuid::createUuid();
    // Pointing the copied transaction at the savings account is what makes it a transfer.
    transfer.transferAccountID = savings.id;
    LibraryOperations::upsert(library, transfer);
    // Pins the total at 1235 so that the expected "1235" text proves no thousands separator is
    // inserted.
    ASSERT_EQ(library.transactions.size(), 1235);
    openStore(library);
    GeneralSettings* tab = showTab(makeView().general());
    EXPECT_EQ(tab->accountsCount()->text(), QStringLiteral("2"));
    EXPECT_EQ(tab->transactionsCount()->text(), QStringLiteral("1235"));
    EXPECT_EQ(tab->securitiesCount()->text(), QStringLiteral("0"));

    // The counts follow edits from anywhere.
    store->mutate(QStringLiteral("Edit"), [](Library& l) { l.securities.push_back(Security {}); });
    settle();
    EXPECT_EQ(tab->securitiesCount()->text(), QStringLiteral("1"));
}

TEST_F(GeneralSettingsTest, WhileTheWindowIsLockedTheTabShowsNothingOfTheLibrary)
{
    openStore(sampleLibrary());
    // Authentication is required and the app state is locked before the view is built, so the tab
    // is hidden from the start.
    preferences->setValue(QString::fromLatin1(Preferences::requireAuthenticationKey), true);
    appState->setUnlocked(false);
    GeneralSettings* tab = showTab(makeView().general());
    EXPECT_FALSE(tab->isVisible()) << "not the counts or the currency, not even greyed out";
    EXPECT_FALSE(tab->isEnabled());
    // The note is looked up by object name among the direct children of the tab's parent only, so
    // a label of that name deeper inside doesn't count.
    auto* note = tab->parentWidget()->findChild<QLabel*>(QStringLiteral("lockedNote"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());

    appState->setUnlocked(true);
    settle();
    EXPECT_TRUE(tab->isVisible());
    EXPECT_TRUE(tab->isEnabled());
}

TEST_F(GeneralSettingsTest, BehindTheGateTheTabIsDisabledAndEditsNothing)
{
    // An encrypted file with no remembered password leaves the store gated and without a key.
    lockedStore(sampleLibrary());
    GeneralSettings* tab = showTab(makeView().general());
    EXPECT_FALSE(tab->isEnabled());
    const Library before = store->library();
    // Even if a choice got through, the placeholder library isn't edited.
    GeneralSettingsRules::changeCurrency(*store, QStringLiteral("JPY"));
    // Called directly, past the disabled widgets, the rule must still leave both the library and
    // the undo stack untouched.
    EXPECT_EQ(store->library(), before);
    EXPECT_EQ(undo.undoCount(), 0u);
}

} // namespace
