#pragma once

#include "CurrentKey.h"
#include "FileWriter.h"
#include "LegacyKeyStore.h"
#include "PasswordKey.h"
#include "SymmetricKey.h"
#include "model/Library.h"
#include "money/Calendar.h"
#include "money/Instant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QList>
#include <QString>

class QThreadPool;

#include <exception>
#include <functional>
#include <optional>

namespace tobaru
{

// The library store's backup work, kept apart from its state: the bytes of a backup, writing one
// into a folder, reading one the user picked, decoding it with what the store holds or with a
// typed password, and re-encrypting the backups of earlier versions when a password is set.
// Everything the store holds is passed in, so nothing here changes the store. Failures throw
// LibraryCryptoError, LibraryDecodingError or StoreError.
class StoreBackups
{
public:
    StoreBackups() = delete;

    // A backup this large or larger is refused before it is read (200 MB).
    static constexpr qint64 maxBackupSize = 200LL * 1024 * 1024;
    // What a person reads of maxBackupSize: "200 MB".
    static QString maxBackupSizeText() { return QStringLiteral("%1 MB").arg(maxBackupSize / (1024 * 1024)); }

    static inline const QString backupsFolderName = QStringLiteral("Backups");
    // The extension of the backups earlier versions wrote beside the library.
    static inline const QString olderExtension = QStringLiteral("quorvane");

    // The library JSON, sealed under `cipher` when one is given, handed to `sink` a piece at a
    // time as it is encoded.
    static void writeBackupData(const Library& library, const std::optional<PasswordKey>& cipher, const ByteSink& sink);

    // Writes what `source` hands over, owner-only and a piece at a time, as the backup named for
    // `now` inside `folder`, and answers its path. A missing folder is created 0700 when `createFolder`, and is
    // otherwise an error: a folder the user chose may be a drive that isn't mounted, and a backup written into an empty
    // mount point would be lost with it. What earlier backup writes cut off midway left in the folder is removed first.
    static QString writeBackup(const QString& folder, const ByteSource& source, Instant now, const Calendar& calendar,
        const FileWriter& writer, bool createFolder);

    // Removes from `folder` the temporary files of backup writes cut off midway, and of older
    // backups re-encrypted in place (OwnerOnlyFileWriter::removeLeftovers). Never throws.
    static int removeLeftovers(const QString& folder);

    // The whole file, read only when it is a regular file under maxBackupSize; a pipe or a device
    // is refused without blocking. Throws StoreError (readFailed).
    static QByteArray readBackupFile(const QString& path);

    // Decodes a backup with what the store holds: the password key for the current envelope (a
    // header other than the key's is passwordRequired, so a backup made under an earlier password
    // goes to the password prompt), the older key (held, else from the keyring) for the older
    // layouts. Plain JSON needs nothing.
    static Library decodeBackup(QByteArrayView data, const std::optional<PasswordKey>& cipher,
        const std::optional<SymmetricKey>& legacyKey, LegacyKeyStore& legacyKeys);
    // decodeBackup without asking the keyring, for a thread other than the window's (the keyring
    // is asked on the window's thread): none when the backup is in an older layout and no older
    // key is held, so only the keyring's key could open it (then decodeOlderBackup with that key).
    static std::optional<Library> decodeBackupWithHeldKeys(
        QByteArrayView data, const std::optional<PasswordKey>& cipher, const std::optional<SymmetricKey>& legacyKey);
    // A backup in an older layout opened with `key`: passwordRequired when it carries a recovery
    // passphrase the key doesn't open, legacyKeyUnavailable when nothing else would.
    static Library decodeOlderBackup(QByteArrayView data, const std::optional<SymmetricKey>& key);

    // The library JSON of a backup opened with a typed password: the current envelope with a key
    // derived from its own header, the second older layout with its recovery passphrase; plain
    // JSON comes back as it is. Full key derivation, so never on the window's thread.
    static QByteArray openWithPassword(QByteArrayView data, const QString& password);
    // openWithPassword and decoding on a thread of `pool`; the future carries the error. Never
    // Qt's global pool, which helps paint the window: a key derivation there holds up painting.
    static QFuture<Library> decodeWithPassword(QByteArray data, QString password, QThreadPool& pool);

    // Re-encrypts under `key`, in place and keeping their names, the files with the extension
    // "quorvane" in the "Backups" folder beside the library file that hold plain library JSON, or
    // an older layout that `legacyKey` opens. Files already in the current envelope, files it
    // can't read or decode and libraries of a newer version are left alone. Never throws.
    static void convertOldBackups(const QString& libraryFilePath, const std::optional<SymmetricKey>& legacyKey,
        const PasswordKey& key, const FileWriter& writer);

    // A plain backup the program can't open, so no pass can seal it while it stays.
    struct Unopenable {
        enum class Cause { damaged, newerVersion, tooLarge };
        QString path;
        Cause cause = Cause::damaged;

        bool operator==(const Unopenable&) const = default;
    };

    // What one pass over a folder's plain automatic backups came to.
    struct Sealing {
        // The backups sealed by this pass.
        QStringList sealed;
        // Plain automatic backups (or ones that couldn't be read to tell) that are still plain
        // because reading or replacing them failed, which a later pass may get past; the first of
        // those failures.
        int unsealed = 0;
        std::exception_ptr failure;
        // Plain automatic backups that are damaged, of a newer version or of maxBackupSize or
        // more, in the order looked at.
        QList<Unopenable> unopenable;
        // `stop` answered true before every backup was looked at.
        bool stopped = false;

        // Adds what a pass over other backups came to.
        void add(Sealing other);
    };

    // Seals, each in place and atomically, the automatic backups in `folder` that hold plain
    // library JSON, each under the key in force when it is written (a change of password midway
    // reaches the next backup, and the one being written is written again): only files under a
    // name the automatic backups are written under, so a backup the user named and saved there
    // stays as the user made it. Files already sealed are left alone; only their first bytes are
    // read. A backup that can't be read or replaced stays whole, and is counted with its cause;
    // one that can't be opened (damaged, of a newer version, too large) stays whole, and is named
    // in `unopenable`. `stop` is asked before each backup, and a key dropped stops the pass too; a
    // pass cut off anywhere leaves every backup whole, plain or sealed. Never throws.
    static Sealing sealPlainAutoBackups(const QString& folder, const CurrentKey& key, const Calendar& calendar,
        const FileWriter& writer, const std::function<bool()>& stop = {});
    // The same for the files with the extension "quorvane" in the "Backups" folder beside the
    // library file that hold plain library JSON: what convertOldBackups leaves plain when it is
    // cut off or can't write.
    static Sealing sealPlainOlderBackups(const QString& libraryFilePath, const CurrentKey& key,
        const FileWriter& writer, const std::function<bool()>& stop = {});
};

} // namespace tobaru
