/*
 * Writes exported text as UTF-8 to a path chosen in a save panel, through three replaceable parts:
 * the chooser, the writer and the error alert. By default these are the desktop panel,
 * OwnerOnlyFileWriter and Alert::showError. The folder is remembered only after a write succeeds.
 */
#include "ExportFile.h"

#include "frame/FilePanel.h"
#include "kit/Alert.h"
#include "store/LibraryStore.h"
#include "store/OwnerOnlyFileWriter.h"

#include <QFileDialog>

namespace tobaru
{

ExportFile::Format ExportFile::csv()
{
    return {QStringLiteral("CSV Files (*.csv)"), QStringLiteral("csv")};
}

ExportFile::Format ExportFile::qif()
{
    return {QStringLiteral("QIF Files (*.qif)"), QStringLiteral("qif")};
}

ExportFile::ExportFile(Preferences* preferences)
    : m_preferences(preferences)
    , m_choose(&ExportFile::choose)
    , m_writer(std::make_shared<const OwnerOnlyFileWriter>())
    , m_showError(&Alert::showError)
{
}

std::optional<QString> ExportFile::choose(
    QWidget* parent, const QString& suggestedName, const Format& format, const Preferences* preferences)
{
    QFileDialog dialog(parent, QString(), QString(), format.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix is added to a name typed without an extension.
    dialog.setDefaultSuffix(format.suffix);
    FilePanel::prepare(dialog, preferences, QString(), suggestedName);
    // Nothing is remembered here; save does that only once the write has gone through.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

bool ExportFile::save(QWidget* parent, const QString& text, const QString& suggestedName, const Format& format) const
{
    const std::optional<QString> path = m_choose(parent, suggestedName, format, m_preferences);
    // An empty path counts as a cancel.
    if (!path || path->isEmpty()) {
        return false;
    }
    try {
        m_writer->writeOwnerOnly(*path, text.toUtf8());
    } catch (...) {
        m_showError(parent, LibraryStore::errorMessage(std::current_exception()));
        return false;
    }
    // Only a folder that took the file is where the next panel opens.
    FilePanel::remember(m_preferences, *path);
    return true;
}

} // namespace tobaru
