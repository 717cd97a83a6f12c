/*
 * Turns the library's password state into the Security tab's text, symbol names and colours. Only
 * the section gate reads the store, and only its access state.
 */
#include "SecuritySettingsRules.h"

#include "kit/Color.h"
#include "store/LibraryStore.h"

namespace tobaru
{

bool SecuritySettingsRules::isPasswordSectionEnabled(const LibraryStore& store)
{
    // Any access state but open disables the section, the same gate as the General tab's.
    return store.accessState().is(LibraryStore::AccessState::Case::open);
}

SecuritySettingsRules::Encryption SecuritySettingsRules::encryption(bool usesPassword, bool isOpen)
{
    // Without a password the line is orange whether or not the library is open.
    if (!usesPassword) {
        return {QStringLiteral("Off: no password"), QStringLiteral("lock.open"), Color::orange()};
    }
    return {QStringLiteral("AES-256-GCM with your password"), QStringLiteral("lock.fill"),
        isOpen ? Color::green() : QColor()};
}

QString SecuritySettingsRules::passwordFooter(bool usesPassword, bool isPasswordSaved)
{
    if (!usesPassword) {
        return QStringLiteral("Your data file is saved unencrypted, readable by anyone with access to your user "
                              "account or disk. Set a password to encrypt it.");
    }
    // With the password in the keyring the footer warns about anyone who can log in; otherwise it
    // warns that a forgotten password can't be recovered.
    return isPasswordSaved
        ? QStringLiteral("Tobaru opens without asking on this computer. Anyone who can log in to your user account "
                         "could open it too. Turn this off to be asked for the password every time.")
        : QStringLiteral("Tobaru asks for your password every time it opens. Tobaru can’t recover a forgotten "
                         "password.");
}

QString SecuritySettingsRules::screenLockTitle()
{
    return QStringLiteral("Require System Password to Show Window");
}

QString SecuritySettingsRules::screenLockFooter()
{
    return QStringLiteral("An extra screen lock, useful when your data-file password is remembered. Choose "
                          "Transactions ▸ Lock Tobaru (Ctrl+Shift+L) to lock at any time. Tobaru never connects to "
                          "the internet.");
}

} // namespace tobaru
