#include "StoreBackups.h"

#include "AutoBackup.h"
#include "LegacyCrypto.h"
#include "LibraryCrypto.h"
#include "LibraryCryptoError.h"
#include "LibraryFiles.h"
#include "OwnerOnlyFileWriter.h"
#include "StoreError.h"
#include "io/WholeFileReader.h"
#include "model/LibraryDecodingError.h"
#include "model/LibraryJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tobaru
{

namespace
{

// The first bytes of the file at `path`, enough to tell its format; none when it is gone or isn't
// a regular file. A pipe or a device is never waited on. Throws StoreError (readFailed).
std::optional<QByteArray> readHead(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ELOOP) {
            return std::nullopt;
        }
        throw StoreError::readFailed(path, LibraryFiles::systemMessage(errno));
    }
    struct stat info {
    };
    QByteArray head(32, Qt::Uninitialized);
    ssize_t got = -1;
    int error = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        do {
            got = ::read(fd, head.data(), static_cast<std::size_t>(head.size()));
        } while (got < 0 && errno == EINTR);
        error = errno;
    }
    ::close(fd);
    if (!S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    if (got < 0) {
        throw StoreError::readFailed(path, LibraryFiles::systemMessage(error));
    }
    head.truncate(got);
    return head;
}

// The files with the older extension in the "Backups" folder beside the library file; only
// regular ones are read later, so a folder or a pipe named like one is passed over there.
QStringList olderBackups(const QString& libraryFilePath)
{
    const QDir folder(QFileInfo(libraryFilePath).dir().filePath(StoreBackups::backupsFolderName));
    QStringList paths;
    for (const QFileInfo& entry :
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort)) {
        if (entry.suffix() == StoreBackups::olderExtension) {
            paths.append(entry.absoluteFilePath());
        }
    }
    return paths;
}

// Seals, each in place under the key in force when it is written, those of `paths` that hold
// plain library JSON.
StoreBackups::Sealing sealPlain(
    const QStringList& paths, const CurrentKey& key, const FileWriter& writer, const std::function<bool()>& stop)
{
    StoreBackups::Sealing outcome;
    const auto leftPlain = [&outcome](std::exception_ptr failure) {
        ++outcome.unsealed;
        if (!outcome.failure) {
            outcome.failure = std::move(failure);
        }
    };
    for (const QString& path : paths) {
        if (stop && stop()) {
            outcome.stopped = true;
            break;
        }
        try {
            // Every pass looks at every backup: the sealed ones are known by their first bytes.
            const std::optional<QByteArray> head = readHead(path);
            if (!head || LibraryCrypto::format(*head) != LibraryCrypto::Format::plaintext) {
                continue;
            }
            // No read takes a backup this large, so trying again can't open it either.
            if (QFileInfo(path).size() >= StoreBackups::maxBackupSize) {
                outcome.unopenable.append({path, StoreBackups::Unopenable::Cause::tooLarge});
                continue;
            }
            const QByteArray data = StoreBackups::readBackupFile(path);
            if (LibraryCrypto::format(data) != LibraryCrypto::Format::plaintext) {
                continue;
            }
            // Decoded first, so only a library the program can open again is sealed.
            const Library library = LibraryJson::decode(data);
            // Written to a temporary file and renamed over the plain one: a kill leaves the
            // backup whole, plain or sealed.
            const bool written = key.withKey([&](const PasswordKey& current) {
                writer.writeOwnerOnlyInPieces(path, [&library, &current](const ByteSink& sink) {
                    StoreBackups::writeBackupData(library, current, sink);
                });
            });
            if (!written) {
                // The password was removed: the backups stay as they are.
                outcome.stopped = true;
                break;
            }
            outcome.sealed.append(path);
        } catch (const LibraryDecodingError& error) {
            // Still a plain file under a backup's name: kept as it is, and named, since trying
            // again can't open it.
            using Cause = StoreBackups::Unopenable::Cause;
            outcome.unopenable.append({path,
                error.reason() == LibraryDecodingError::Reason::newerVersion ? Cause::newerVersion : Cause::damaged});
        } catch (...) {
            leftPlain(std::current_exception());
        }
    }
    return outcome;
}

std::optional<QByteArray> openWithLegacyKey(QByteArrayView data, const std::optional<SymmetricKey>& key)
{
    if (!key) {
        return std::nullopt;
    }
    try {
        return LegacyCrypto::decrypt(data, *key);
    } catch (const LibraryCryptoError&) {
        return std::nullopt;
    }
}

} // namespace

void StoreBackups::writeBackupData(
    const Library& library, const std::optional<PasswordKey>& cipher, const ByteSink& sink)
{
    if (!cipher) {
        LibraryJson::encode(library, sink);
        return;
    }
    LibraryCrypto::encrypt([&library](const ByteSink& plain) { LibraryJson::encode(library, plain); }, *cipher, sink);
}

QString StoreBackups::writeBackup(const QString& folder, const ByteSource& source, Instant now,
    const Calendar& calendar, const FileWriter& writer, bool createFolder)
{
    const QString path = QDir(folder).filePath(AutoBackup::fileName(now, calendar));
    if (!createFolder && !QFileInfo(folder).isDir()) {
        throw StoreError::writeFailed(path, QStringLiteral("the folder “%1” isn’t available").arg(folder));
    }
    removeLeftovers(folder);
    writer.writeOwnerOnlyInPieces(path, source);
    return path;
}

int StoreBackups::removeLeftovers(const QString& folder)
{
    return OwnerOnlyFileWriter::removeLeftovers(folder, [](QStringView target) {
        return (target.startsWith(AutoBackup::filePrefix) && target.endsWith(u'.' + AutoBackup::fileExtension))
            || target.endsWith(u'.' + olderExtension);
    });
}

QByteArray StoreBackups::readBackupFile(const QString& path)
{
    try {
        return WholeFileReader::read(path, maxBackupSize - 1, LibraryFiles::readerPadding);
    } catch (const WholeFileReadError& error) {
        throw StoreError::readFailed(path,
            error.kind() == WholeFileReadError::Kind::tooLarge
                ? QString(QStringLiteral("it is larger than ") + maxBackupSizeText())
                : error.cause());
    }
}

Library StoreBackups::decodeBackup(QByteArrayView data, const std::optional<PasswordKey>& cipher,
    const std::optional<SymmetricKey>& legacyKey, LegacyKeyStore& legacyKeys)
{
    if (std::optional<Library> library = decodeBackupWithHeldKeys(data, cipher, legacyKey)) {
        return std::move(*library);
    }
    std::optional<SymmetricKey> key;
    try {
        key = legacyKeys.loadKey();
    } catch (const LibraryCryptoError&) {
    }
    return decodeOlderBackup(data, key);
}

std::optional<Library> StoreBackups::decodeBackupWithHeldKeys(
    QByteArrayView data, const std::optional<PasswordKey>& cipher, const std::optional<SymmetricKey>& legacyKey)
{
    switch (LibraryCrypto::format(data)) {
    case LibraryCrypto::Format::password: {
        if (!cipher) {
            throw LibraryCryptoError::passwordRequired();
        }
        // A header that can't be read is treated as one made for another password: the prompt
        // that follows reports what is wrong with it.
        std::optional<PasswordHeader> header;
        try {
            header = LibraryCrypto::header(data);
        } catch (const LibraryCryptoError&) {
        }
        if (!header || !(*header == cipher->header)) {
            throw LibraryCryptoError::passwordRequired();
        }
        return LibraryJson::decode(LibraryCrypto::decrypt(data, *cipher));
    }
    case LibraryCrypto::Format::legacyV1:
    case LibraryCrypto::Format::legacyV2:
        if (!legacyKey) {
            return std::nullopt;
        }
        return decodeOlderBackup(data, legacyKey);
    case LibraryCrypto::Format::plaintext:
        break;
    }
    return LibraryJson::decode(data);
}

Library StoreBackups::decodeOlderBackup(QByteArrayView data, const std::optional<SymmetricKey>& key)
{
    if (const std::optional<QByteArray> json = openWithLegacyKey(data, key)) {
        return LibraryJson::decode(*json);
    }
    if (LegacyCrypto::hasRecoveryPassphrase(data)) {
        throw LibraryCryptoError::passwordRequired();
    }
    throw LibraryCryptoError::legacyKeyUnavailable(
        QStringLiteral("This backup was made by an earlier version, and the keyring key it needs isn’t available."));
}

QByteArray StoreBackups::openWithPassword(QByteArrayView data, const QString& password)
{
    switch (LibraryCrypto::format(data)) {
    case LibraryCrypto::Format::password:
        return LibraryCrypto::decrypt(data, password).plaintext;
    case LibraryCrypto::Format::legacyV1:
        throw LibraryCryptoError::legacyKeyUnavailable(
            QStringLiteral("This backup needs the keyring key from an earlier version."));
    case LibraryCrypto::Format::legacyV2:
        return LegacyCrypto::decrypt(data, password);
    case LibraryCrypto::Format::plaintext:
        break;
    }
    return data.toByteArray();
}

QFuture<Library> StoreBackups::decodeWithPassword(QByteArray data, QString password, QThreadPool& pool)
{
    auto promise = std::make_shared<QPromise<Library>>();
    promise->start();
    QFuture<Library> future = promise->future();
    pool.start([promise, data = std::move(data), password = std::move(password)]() mutable {
        try {
            QByteArray json = openWithPassword(data, password);
            // The sealed bytes go before the plaintext is decoded.
            data = QByteArray();
            json.reserve(json.size() + LibraryFiles::readerPadding);
            promise->addResult(LibraryJson::decode(json));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

void StoreBackups::convertOldBackups(const QString& libraryFilePath, const std::optional<SymmetricKey>& legacyKey,
    const PasswordKey& key, const FileWriter& writer)
{
    for (const QString& path : olderBackups(libraryFilePath)) {
        try {
            const QByteArray data = readBackupFile(path);
            std::optional<QByteArray> json;
            switch (LibraryCrypto::format(data)) {
            case LibraryCrypto::Format::password:
                break;
            case LibraryCrypto::Format::legacyV1:
            case LibraryCrypto::Format::legacyV2:
                json = openWithLegacyKey(data, legacyKey);
                break;
            case LibraryCrypto::Format::plaintext:
                json = data;
                break;
            }
            if (!json) {
                continue;
            }
            const Library library = LibraryJson::decode(*json);
            writer.writeOwnerOnly(path, LibraryCrypto::encrypt(LibraryJson::encode(library), key));
        } catch (...) {
            // Left as it is: unreadable, not a library, or not writable. Nothing is lost by
            // leaving a backup in its older form, and a plain one is sealed by a later
            // sealPlainOlderBackups.
        }
    }
}

void StoreBackups::Sealing::add(Sealing other)
{
    sealed.append(std::move(other.sealed));
    unsealed += other.unsealed;
    if (!failure) {
        failure = std::move(other.failure);
    }
    unopenable.append(std::move(other.unopenable));
    stopped = stopped || other.stopped;
}

StoreBackups::Sealing StoreBackups::sealPlainAutoBackups(const QString& folder, const CurrentKey& key,
    const Calendar& calendar, const FileWriter& writer, const std::function<bool()>& stop)
{
    QStringList paths = AutoBackup::backups(folder, calendar);
    paths.removeIf([&calendar](const QString& path) {
        return !AutoBackup::isAutomaticName(QFileInfo(path).fileName(), calendar);
    });
    return sealPlain(paths, key, writer, stop);
}

StoreBackups::Sealing StoreBackups::sealPlainOlderBackups(
    const QString& libraryFilePath, const CurrentKey& key, const FileWriter& writer, const std::function<bool()>& stop)
{
    return sealPlain(olderBackups(libraryFilePath), key, writer, stop);
}

} // namespace tobaru
