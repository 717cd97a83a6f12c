#include "QuickenDataImporter.h"

#include "io/QuickenImportError.h"
#include "io/QuickenStoreReader.h"
#include "io/SQLiteReader.h"
#include "store/StoreError.h"

#include <QFile>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tobaru
{

namespace
{

namespace fs = std::filesystem;

// Files deeper than this many levels below the package are not considered.
constexpr int deepestLevel = 3;
constexpr off_t largestStore = 2'147'483'648;
constexpr std::array<char, 16> sqliteHeader
    = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
const std::array<const char*, 2> companionSuffixes = {"-wal", "-shm"};

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A read or write, repeated while a signal interrupts it.
template <typename Call> ssize_t retrying(Call call)
{
    ssize_t result = 0;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// A file descriptor closed on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A folder of our own, created owner-only in one step and removed with its contents when the
// owner goes out of scope, however it does.
class PrivateFolder
{
public:
    explicit PrivateFolder(const QString& temporaryRoot)
        : m_path(temporaryRoot + QStringLiteral("/quicken-import-")
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    {
        if (::mkdir(QFile::encodeName(m_path).constData(), 0700) != 0) {
            throw StoreError::writeFailed(m_path, systemMessage(errno));
        }
    }
    ~PrivateFolder()
    {
        std::error_code ignored;
        fs::remove_all(fs::path(QFile::encodeName(m_path).toStdString()), ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// Copies one regular file, never through a symbolic link, into a new owner-only file. Throws
// StoreError; a partial copy is removed.
void copyFile(const QString& from, const QString& to)
{
    const Descriptor source(
        ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat status {
    };
    if (source.get() < 0 || ::fstat(source.get(), &status) != 0) {
        throw StoreError::readFailed(from, systemMessage(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        throw StoreError::readFailed(from, systemMessage(EINVAL));
    }
    const QByteArray target = QFile::encodeName(to);
    const Descriptor destination(
        ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (destination.get() < 0) {
        throw StoreError::writeFailed(to, systemMessage(errno));
    }
    // A partial copy is removed; the error keeps the cause the system gave first.
    const auto fail = [&target](const StoreError& error) {
        ::unlink(target.constData());
        throw error;
    };
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = retrying([&] { return ::read(source.get(), buffer.data(), buffer.size()); });
        if (got < 0) {
            fail(StoreError::readFailed(from, systemMessage(errno)));
        }
        if (got == 0) {
            return;
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = retrying([&] {
                return ::write(destination.get(), buffer.data() + written, static_cast<size_t>(got - written));
            });
            if (put < 0) {
                fail(StoreError::writeFailed(to, systemMessage(errno)));
            }
            written += put;
        }
    }
}

// The store as "data.sqlite" in `folder`, with whichever companions could be copied beside it.
QString copyStore(const QString& store, const QString& folder)
{
    const QString copy = folder + QStringLiteral("/data.sqlite");
    copyFile(store, copy);
    for (const char* suffix : companionSuffixes) {
        const QString companion = store + QLatin1StringView(suffix);
        struct stat status {
        };
        if (::lstat(QFile::encodeName(companion).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
            continue;
        }
        try {
            copyFile(companion, copy + QLatin1StringView(suffix));
        } catch (const StoreError&) {
            // The store reads without its log; what only the log held is then missing.
        }
    }
    return copy;
}

// Starts with the 16-byte SQLite header. Opens without following a link or blocking.
bool hasSQLiteHeader(const QString& path)
{
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        return false;
    }
    std::array<char, 16> head {};
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = retrying([&] { return ::read(file.get(), head.data() + got, head.size() - got); });
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got == head.size() && head == sqliteHeader;
}

bool hasStoreTables(const QString& path, SQLiteReader::Access access)
{
    try {
        const SQLiteReader db(path, access);
        return db.tableExists(QStringLiteral("ZACCOUNT")) && db.tableExists(QStringLiteral("Z_PRIMARYKEY"));
    } catch (const QuickenImportError&) {
        return false;
    }
}

// Whether the candidate is the store: its tables are read in place through the immutable form;
// a store whose tables so far live only in its write-ahead log is read from a private copy.
bool isStore(const QString& path, const QString& temporaryRoot)
{
    if (hasStoreTables(path, SQLiteReader::Access::immutable)) {
        return true;
    }
    struct stat status {
    };
    if (::lstat(QFile::encodeName(path + QStringLiteral("-wal")).constData(), &status) != 0
        || !S_ISREG(status.st_mode)) {
        return false;
    }
    try {
        const PrivateFolder folder(temporaryRoot);
        return hasStoreTables(copyStore(path, folder.path()), SQLiteReader::Access::privateCopy);
    } catch (const StoreError&) {
        return false;
    }
}

// The package's regular files at most three levels down, depth first, in name order, without
// hidden items and without following links.
void collectCandidates(const fs::path& folder, int level, std::vector<QString>& candidates)
{
    std::error_code error;
    fs::directory_iterator items(folder, error);
    if (error) {
        return;
    }
    std::vector<fs::directory_entry> entries;
    for (auto item = fs::begin(items); item != fs::end(items); item.increment(error)) {
        if (error) {
            break;
        }
        entries.push_back(*item);
    }
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename() < b.path().filename();
    });
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.')) {
            continue;
        }
        const fs::file_status status = entry.symlink_status(error);
        if (error) {
            continue;
        }
        if (fs::is_directory(status)) {
            if (level < deepestLevel) {
                collectCandidates(entry.path(), level + 1, candidates);
            }
            continue;
        }
        if (!fs::is_regular_file(status) || name.ends_with("-wal") || name.ends_with("-shm")) {
            continue;
        }
        const QString path = QFile::decodeName(QByteArray::fromStdString(entry.path().string()));
        struct stat info {
        };
        if (::lstat(entry.path().c_str(), &info) != 0 || info.st_size > largestStore) {
            continue;
        }
        if (hasSQLiteHeader(path)) {
            candidates.push_back(path);
        }
    }
}

} // namespace

const QStringList& QuickenDataImporter::fileExtensions()
{
    static const QStringList extensions = {QStringLiteral("quickendata"), QStringLiteral("quicken")};
    return extensions;
}

std::optional<QString> QuickenDataImporter::findStore(const QString& packagePath, const QString& temporaryRoot)
{
    std::vector<QString> candidates;
    collectCandidates(fs::path(QFile::encodeName(packagePath).toStdString()), 1, candidates);
    for (const QString& candidate : candidates) {
        if (isStore(candidate, temporaryRoot)) {
            return candidate;
        }
    }
    return std::nullopt;
}

QuickenImport QuickenDataImporter::read(const QString& packagePath, const QString& temporaryRoot)
{
    struct stat status {
    };
    if (::stat(QFile::encodeName(packagePath).constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        throw QuickenImportError::notAPackage();
    }
    const std::optional<QString> store = findStore(packagePath, temporaryRoot);
    if (!store) {
        throw QuickenImportError::noDatabase();
    }
    // Declared first, so it is removed after the connection below is closed.
    const PrivateFolder folder(temporaryRoot);
    SQLiteReader db(copyStore(*store, folder.path()), SQLiteReader::Access::privateCopy);
    QuickenStoreReader reader(db);
    return reader.read();
}

} // namespace tobaru
