#include "FilePanel.h"

#include "frame/Preferences.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace tobaru
{

namespace
{

// `folder` if it is one, else its nearest existing parent; empty when there is none.
QString existingFolder(const QString& folder)
{
    if (folder.isEmpty() || QDir::isRelativePath(folder)) {
        return QString();
    }
    QString path = QDir::cleanPath(folder);
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path) {
            return QString();
        }
        path = parent;
    }
    return path;
}

// `window` if it is shown, else the first shown window beneath it; none when nothing is left.
QWidget* shownOrBeneath(QWidget* window)
{
    while (window && !window->isVisible()) {
        QWidget* beneath = window->parentWidget();
        window = beneath ? beneath->window() : nullptr;
    }
    return window;
}

// The window the keyboard was last in and each window beneath it, that one first. Kept when the
// keyboard leaves the program's windows, and when that window goes.
QList<QPointer<QWidget>>& keyboardTrail()
{
    static QList<QPointer<QWidget>> trail;
    return trail;
}

void noteKeyboardWindow(const QWindow* window)
{
    if (!window) {
        return;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto found = std::find_if(
        windows.begin(), windows.end(), [window](const QWidget* widget) { return widget->windowHandle() == window; });
    if (found == windows.end()) {
        return;
    }
    QList<QPointer<QWidget>> trail;
    for (QWidget* each = *found; each; each = each->parentWidget() ? each->parentWidget()->window() : nullptr) {
        trail.append(each);
    }
    keyboardTrail() = trail;
}

} // namespace

void FilePanel::followKeyboard()
{
    static const bool following = [] {
        auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (application) {
            QObject::connect(application, &QGuiApplication::focusWindowChanged, application, &noteKeyboardWindow);
        }
        return application != nullptr;
    }();
    Q_UNUSED(following);
}

QWidget* FilePanel::ownerWindow()
{
    // A window just closed can still be the active one while it waits to be deleted (a question
    // just answered), and its deletion would take a panel running over it along: the window it
    // was opened over takes the panel instead.
    if (QWidget* active = shownOrBeneath(QApplication::activeWindow())) {
        return active;
    }
    // Or no window is active: the toolkit lets go of a question as it closes, while the desktop
    // hands the keyboard on only after its answer has run, and perhaps after the question has
    // gone. The person is still where the keyboard last was, or in the window beneath.
    for (const QPointer<QWidget>& window : std::as_const(keyboardTrail())) {
        if (window && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

QString FilePanel::startFolder(const Preferences* preferences, const QString& preferred)
{
    for (const QString& candidate :
        {preferred, preferences ? preferences->value(QLatin1StringView(lastFolderKey)).toString() : QString()}) {
        if (const QString folder = existingFolder(candidate); !folder.isEmpty()) {
            return folder;
        }
    }
    return QDir::homePath();
}

void FilePanel::prepare(
    QFileDialog& dialog, const Preferences* preferences, const QString& preferred, const QString& suggestedName)
{
    const QString folder = startFolder(preferences, preferred);
    dialog.setDirectory(folder);
    if (!suggestedName.isEmpty()) {
        // A name alone would be read against the working folder.
        dialog.selectFile(QDir(folder).filePath(QFileInfo(suggestedName).fileName()));
    }
}

void FilePanel::remember(Preferences* preferences, const QString& chosen)
{
    if (!preferences || chosen.isEmpty()) {
        return;
    }
    // The folder holding the choice, also when a folder was chosen as one item.
    preferences->setValue(QLatin1StringView(lastFolderKey), QFileInfo(chosen).absolutePath());
}

std::optional<QString> FilePanel::run(
    QFileDialog& dialog, Preferences* preferences, const QString& preferred, const QString& suggestedName)
{
    prepare(dialog, preferences, preferred, suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString chosen = dialog.selectedFiles().constFirst();
    remember(preferences, chosen);
    return chosen;
}

std::optional<QString> FilePanel::openFile(
    QWidget* parent, const QString& title, const QString& filter, Preferences* preferences)
{
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog, preferences);
}

std::optional<QString> FilePanel::saveFile(
    QWidget* parent, const QString& suggestedName, const QString& filter, Preferences* preferences)
{
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return run(dialog, preferences, QString(), suggestedName);
}

} // namespace tobaru
