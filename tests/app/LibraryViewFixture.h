/*
 * A fixture that builds, on top of the shell's own setup, the preferences, a preview library store
 * on the fixed clock and an app state, and gathers pointers to them in one shell context for the
 * views under test. SetUp builds them in order of need, and TearDown lets the store go first.
 */
#pragma once

#include "ShellFixture.h"
#include "support/FixedClock.h"

#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "frame/ShellContext.h"
#include "store/PlainUndoManager.h"

#include <QCoreApplication>

namespace tobaru
{

// A view over an in-memory store: the sample library made at 2026-03-15 12:00 UTC (8:00 in
// Toronto, the clock's zone), undo steps kept in memory, settings in the temporary home.
class LibraryViewFixture : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Comes after ShellFixture::SetUp and before the store, which is handed these settings.
        preferences = std::make_unique<Preferences>(
            std::make_unique<QSettings>(Preferences::defaultFilePath(), QSettings::IniFormat));
        store = LibraryStore::preview(preferences->settings(), clock);
        store->setUndoManager(&undo);
        appState = std::make_unique<AppState>(false);
        // The context holds raw pointers to these members, so it is only good while the fixture
        // lives.
        context = ShellContext {store.get(), appState.get(), nullptr, preferences.get(), &clock};
    }

    void TearDown() override
    {
        // The store was given the settings and the clock, and it goes before the shell's own
        // teardown rather than when the fixture is destroyed.
        store.reset();
        ShellFixture::TearDown();
    }

    // Lets queued redraws run.
    static void settle() { QCoreApplication::processEvents(); }

    const Account& accountNamed(const QString& name) const
    {
        for (const Account& account : store->library().accounts) {
            if (account.name == name) {
                return account;
            }
        }
        // On no match the failure is recorded and the first account is returned, so the caller
        // still gets a reference.
        ADD_FAILURE() << "no account " << name.toStdString();
        return store->library().accounts[0];
    }

    static Account makeAccount(const QString& name, AccountType type, const char* opening = "0", bool closed = false)
    {
        Account a;
        a.id = QUuid::createUuid();
        a.name = name;
        a.type = type;
        a.openingBalance = *Decimal::parse(std::string_view(opening));
        a.isClosed = closed;
        return a;
    }

    FixedClock clock {now, Calendar(QByteArrayLiteral("America/Toronto"))};
    PlainUndoManager undo;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<AppState> appState;
    ShellContext context;
};

} // namespace tobaru
