#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tobaru
{

// Why a whole-file read failed. Callers word it for their own screen; `detail` is the system's
// text for open and read failures ("Permission denied"), empty otherwise.
class WholeFileReadError : public std::exception
{
public:
    enum class Kind { openFailed, notRegularFile, tooLarge, readFailed, outOfMemory };

    WholeFileReadError(Kind kind, QString detail)
        : m_kind(kind)
        , m_detail(std::move(detail))
    {
    }

    Kind kind() const { return m_kind; }
    const QString& detail() const { return m_detail; }
    // A short English cause, for callers that only nest it in their own sentence.
    QString cause() const;
    const char* what() const noexcept override;

private:
    Kind m_kind;
    QString m_detail;
};

// The one way Tobaru reads a whole file (the data file, backups, statements): it refuses
// anything but a regular file without blocking on a pipe or device, measures the file from the
// open descriptor, and never reads more than `maxSize` + 1 bytes, so a file that grows while it
// is read is still refused rather than swallowed.
class WholeFileReader
{
public:
    // Files of `maxSize` bytes or fewer are read; larger ones throw tooLarge. `padding` bytes of
    // spare capacity are left behind the data (the JSON reader reads past a document's end).
    // Throws WholeFileReadError.
    static QByteArray read(const QString& path, qint64 maxSize, qsizetype padding = 0);
};

} // namespace tobaru
