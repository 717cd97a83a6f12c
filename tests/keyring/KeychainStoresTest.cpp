// The keyring stores against a real Secret Service: a private gnome-keyring-daemon on a private
// session bus, both started by run-with-keyring.sh, which also runs the no-service cases before
// the daemon starts. Run directly, every test fails rather than touch the user's keyring.

#include "KeychainLegacyKeyStore.h"
#include "KeychainPasswordStore.h"
#include "KeyringJob.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

// Runs op and reports a LibraryCryptoError as what() and its status, e.g. "keychain 100", or "no
// error" if op returned; message, when given, receives the user-facing text.
std::string errorOf(const std::function<void()>& op, QString* message = nullptr)
{
    try {
        op();
    } catch (const LibraryCryptoError& error) {
        if (message) {
            *message = error.message();
        }
        return error.what() + std::string(" ") + std::to_string(error.status());
    }
    return "no error";
}

QString testService(const char* name)
{
    // Test items use service names of their own, so they never share an item with the
    // application's real names.
    return QStringLiteral("org.tobaru.Tobaru.test.") + QString::fromLatin1(name);
}

// Only ever on the private bus the script made.
void requirePrivateKeyring(const char* mode)
{
    // The bus address must be set and equal the script's copy, and the mode must be the one the
    // fixture expects, so a run outside the script or in the wrong phase fails at SetUp.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_FALSE(bus.isEmpty()) << "run through tests/keyring/run-with-keyring.sh";
    ASSERT_EQ(bus, qgetenv("TOBARU_KEYRING_TEST_BUS")) << "run through tests/keyring/run-with-keyring.sh";
    ASSERT_EQ(qgetenv("TOBARU_KEYRING_TEST_MODE"), QByteArray(mode));
}

// How many items the default collection holds, read over D-Bus apart from QtKeychain.
int defaultCollectionItemCount()
{
    // Reads the Items property of the collection behind the default alias straight over D-Bus,
    // apart from the stores under test; on a failed call it records a failure and returns -1.
    QDBusInterface properties(QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("/org/freedesktop/secrets/aliases/default"), QStringLiteral("org.freedesktop.DBus.Properties"));
    const QDBusReply<QDBusVariant> reply = properties.call(
        QStringLiteral("Get"), QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Items"));
    if (!reply.isValid()) {
        ADD_FAILURE() << reply.error().message().toStdString();
        return -1;
    }
    return static_cast<int>(qdbus_cast<QList<QDBusObjectPath>>(reply.value().variant()).size());
}

class KeyringStores : public ::testing::Test
{
protected:
    // Needs the private daemon to be running.
    void SetUp() override { requirePrivateKeyring("running"); }
};

class KeyringWithoutService : public ::testing::Test
{
protected:
    // Needs the private bus with no daemon yet started.
    void SetUp() override { requirePrivateKeyring("absent"); }
};

} // namespace

TEST_F(KeyringStores, PasswordIsSavedReplacedAndRemoved)
{
    // A fresh service name starts empty: nothing loads and nothing exists.
    KeychainPasswordStore store(testService("password"), KeychainPasswordStore::applicationAccount());
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_FALSE(store.exists());
    // Counted before the first save, so after two saves the count shows one item added, not two.
    const int before = defaultCollectionItemCount();

    store.save(QStringLiteral("first"));
    EXPECT_TRUE(store.exists());
    EXPECT_EQ(store.load(), QStringLiteral("first"));
    // Non-ASCII letters, a character outside the basic plane, quotes and slashes must round-trip
    // unchanged.
    const QString second = QStringLiteral("sécond pässwörd 🔑 with \"quotes\" / slashes");
    store.save(second);
    EXPECT_EQ(store.load(), second);
    EXPECT_EQ(defaultCollectionItemCount(), before + 1) << "a second save replaces the item";

    // Another service, or another account, sees nothing of it.
    EXPECT_EQ(KeychainPasswordStore(testService("other"), store.account()).load(), std::nullopt);
    // Items are keyed by both service and account; changing either finds nothing.
    EXPECT_EQ(KeychainPasswordStore(store.service(), QStringLiteral("Other account")).load(), std::nullopt);

    store.remove();
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_FALSE(store.exists());
    EXPECT_EQ(defaultCollectionItemCount(), before);
    // Removing an item that is already gone must not throw.
    EXPECT_EQ(errorOf([&] { store.remove(); }), "no error") << "removing a missing item is no error";
}

TEST_F(KeyringStores, ApplicationNamesAreTheAppIds)
{
    EXPECT_EQ(KeychainPasswordStore::applicationService(), QStringLiteral("org.tobaru.Tobaru.password"));
    EXPECT_EQ(KeychainPasswordStore::applicationAccount(), QStringLiteral("Data file"));
    const KeychainLegacyKeyStore legacy;
    EXPECT_EQ(legacy.service(), QStringLiteral("org.tobaru.Tobaru.encryption"));
    EXPECT_EQ(legacy.account(), QStringLiteral("Library.quorvane"));
}

TEST_F(KeyringStores, PasswordItemThatIsNotTextIsReportedUnreadable)
{
    KeychainPasswordStore store(testService("binary-password"), KeychainPasswordStore::applicationAccount());
    // Writes bytes that are not text straight through KeyringJob, bypassing save, so load must
    // throw status 100 while exists still sees the item.
    KeyringJob::writeBinary(store.service(), store.account(), QByteArrayLiteral("\xff\xfe\x00\x80 not text"));
    QString message;
    EXPECT_EQ(errorOf([&] { store.load(); }, &message), "keychain 100");
    EXPECT_EQ(message, QStringLiteral("Keyring error 100: The saved item isn’t in the expected form."));
    EXPECT_TRUE(store.exists());
    // Leaves the keyring as the test found it.
    store.remove();
}

TEST_F(KeyringStores, LegacyKeyIsReadAsBinaryDataOfExactly32Bytes)
{
    // The application's own service and account: this keyring is thrown away afterwards.
    KeychainLegacyKeyStore store;
    // The application's real names are used, so this depends on the throw-away keyring; before any
    // write there is no key.
    EXPECT_EQ(store.loadKey(), std::nullopt);

    QByteArray bytes(32, '\0');
    for (int i = 0; i < bytes.size(); ++i) {
        // Bytes run 255, 248, down to 255 - 31 × 7 = 38: all distinct and none zero, so a
        // truncated or reordered read would show.
        bytes[i] = static_cast<char>(255 - i * 7);
    }
    KeyringJob::writeBinary(store.service(), store.account(), bytes);
    const auto key = store.loadKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(key->bytes().data()), 32), bytes);
    // The password item is another service's.
    EXPECT_EQ(KeychainPasswordStore(KeychainPasswordStore::applicationService(), store.account()).load(), std::nullopt);

    for (const qsizetype size : {16, 31, 33}) {
        // bytes.left(33) holds only 32 bytes and leftJustified pads it with 'x' to 33, so each
        // size is written as given and none is 32; each must be refused with status 100.
        KeyringJob::writeBinary(store.service(), store.account(), bytes.left(size).leftJustified(size, 'x'));
        EXPECT_EQ(errorOf([&] { store.loadKey(); }), "keychain 100") << size;
    }
    KeyringJob::remove(store.service(), store.account());
    // Removed through KeyringJob, the key is absent again.
    EXPECT_EQ(store.loadKey(), std::nullopt);
}

TEST_F(KeyringWithoutService, EveryOperationSaysNoKeyringIsRunningAndStoresNothing)
{
    KeychainPasswordStore store(testService("absent"), KeychainPasswordStore::applicationAccount());
    // The no-service status written in the form errorOf returns.
    const std::string noService = "keychain " + std::to_string(LibraryCryptoError::keyringNoService);
    QString message;
    EXPECT_EQ(errorOf([&] { store.save(QStringLiteral("secret")); }, &message), noService);
    EXPECT_EQ(message, QStringLiteral("Keyring error 5: No keyring service (Secret Service) is running."));
    EXPECT_EQ(errorOf([&] { store.load(); }), noService);
    EXPECT_EQ(errorOf([&] { store.remove(); }), noService);
    // exists reports false rather than throwing.
    EXPECT_FALSE(store.exists());
    EXPECT_EQ(errorOf([] { KeychainLegacyKeyStore().loadKey(); }), noService);

    // No plain-file fallback: nothing was written under the throw-away home or XDG folders.
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        // Walks each throw-away folder recursively, hidden files included; any file found means
        // something was stored on disk while no keyring ran.
        QDirIterator files(qEnvironmentVariable(variable), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            ADD_FAILURE() << "written without a keyring: " << files.next().toStdString();
        }
    }
}
