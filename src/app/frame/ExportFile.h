#pragma once

#include "store/FileWriter.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tobaru
{

class Preferences;

// Saving what the user exports: the transactions as CSV or QIF, a report's table. Every such
// file holds the user's transactions, so each is written one way: owner-only and atomically
// (FileWriter). The save panel adds the format's extension to a name typed without one and
// opens where the last save went well; a folder where the write failed is not remembered. A
// failure shows the error alert with its cause.
class ExportFile
{
public:
    struct Format {
        QString filter;
        QString suffix;
    };
    static Format csv();
    static Format qif();

    // The save panel: the chosen path, none when cancelled. Tests answer in place of the user.
    using Chooser = std::function<std::optional<QString>(
        QWidget* parent, const QString& suggestedName, const Format& format, const Preferences* preferences)>;
    // The error alert, given the error's description.
    using ErrorAlert = std::function<void(QWidget* parent, const QString& description)>;

    // `preferences` (may be null) holds the last folder; it must outlive this.
    explicit ExportFile(Preferences* preferences);

    void setChooser(Chooser chooser) { m_choose = std::move(chooser); }
    void setWriter(std::shared_ptr<const FileWriter> writer) { m_writer = std::move(writer); }
    void setErrorAlert(ErrorAlert alert) { m_showError = std::move(alert); }

    // Asks where, then writes `text` as UTF-8 there. True when it was written.
    bool save(QWidget* parent, const QString& text, const QString& suggestedName, const Format& format) const;

    // The desktop's save panel for `format`.
    static std::optional<QString> choose(
        QWidget* parent, const QString& suggestedName, const Format& format, const Preferences* preferences);

private:
    Preferences* m_preferences;
    Chooser m_choose;
    std::shared_ptr<const FileWriter> m_writer;
    ErrorAlert m_showError;
};

} // namespace tobaru
