#include "FakeAuthenticator.h"
#include "Settle.h"
#include "SheetRequests.h"
#include "ShellFixture.h"

#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "money/EnumText.h"
#include "ops/SampleLibrary.h"
#include "settings/SecuritySettings.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

using namespace tobaru;
using events::settle;

namespace
{

// Every widget shown as a window of its own that isn't one of the program's windows, dialogs,
// menus or tips: a piece of a screen shown before it had a parent, which the desktop puts up as
// a framed window for a moment. Watches the whole application while it lives.
class StrayWindows : public QObject
{
public:
    StrayWindows() { qApp->installEventFilter(this); }
    ~StrayWindows() override { qApp->removeEventFilter(this); }

    // Each as its class, its name and its text, when it has one.
    QStringList takeShown() { return std::exchange(m_shown, {}); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow() || widget->windowType() != Qt::Window || qobject_cast<QDialog*>(widget)
            || qobject_cast<QMainWindow*>(widget) || qobject_cast<SettingsWindow*>(widget)) {
            return false;
        }
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            text = button->text();
        }
        m_shown.append(QStringLiteral("%1 “%2” “%3”")
                           .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text));
        return false;
    }

private:
    QStringList m_shown;
};

} // namespace

class StrayWindowTest : public ShellFixture
{
};

// The welcome, every screen, every sheet, each Settings tab, the password sheet, the lock and the
// password gate, opened with the whole application watched: no piece of them ever shows as a
// window of its own.
TEST_F(StrayWindowTest, NoPartOfAnyScreenOrSheetShowsAsAWindowOfItsOwn)
{
    StrayWindows stray;
    {
        QLabel probe(QStringLiteral("probe"));
        probe.show();
    }
    ASSERT_EQ(stray.takeShown().size(), 1) << "a label shown without a parent is seen";

    // The welcome of a first start, without a data file.
    startApp().showMainWindow();
    settle();
    EXPECT_EQ(stray.takeShown(), QStringList()) << "the welcome";
    endApps();

    const Library library = SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc());
    TobaruApp& app = startWithLock(library, true, std::make_shared<FakeAuthenticator>(FakeAuthenticator::success()));
    EXPECT_EQ(stray.takeShown(), QStringList()) << "at the start, locked";
    app.appState()->setUnlocked(true);
    settle();
    MainWindow& window = *app.mainWindow();

    QList<SidebarItem> destinations(SidebarItem::overviewItems().begin(), SidebarItem::overviewItems().end());
    for (const Account& account : library.accounts) {
        destinations.append(SidebarItem::account(account.id));
    }
    int screens = 0;
    for (const SidebarItem& destination : destinations) {
        app.appState()->setSelection(destination);
        settle();
        ++screens;
        EXPECT_EQ(stray.takeShown(), QStringList()) << "screen " << screens;
    }

    for (const ActiveSheet& sheet : everySheet(library)) {
        app.appState()->setSheet(sheet);
        settle();
        ASSERT_NE(window.contentView()->sheetDialog(), nullptr);
        app.appState()->setSheet(std::nullopt);
        settle();
        EXPECT_EQ(stray.takeShown(), QStringList()) << rawValue(sheet.kind).toStdString();
    }

    app.showSettings();
    settle();
    SettingsView* settings = app.settingsWindow()->view();
    for (int tab = 0; tab < settings->count(); ++tab) {
        settings->setCurrentIndex(tab);
        settle();
        EXPECT_EQ(stray.takeShown(), QStringList()) << "Settings tab " << tab;
    }
    // The password sheet, with its "Remember password" box.
    settings->showTab(settings->security());
    settle();
    settings->security()->setPasswordButton()->click();
    settle();
    QWidget* passwordSheet = QApplication::activeModalWidget();
    ASSERT_NE(passwordSheet, nullptr);
    passwordSheet->close();
    settle();
    EXPECT_EQ(stray.takeShown(), QStringList()) << "Set Password…";
    app.settingsWindow()->close();

    app.appState()->setUnlocked(false);
    settle();
    EXPECT_EQ(stray.takeShown(), QStringList()) << "locked again";
    app.appState()->setUnlocked(true);
    settle();
    EXPECT_EQ(stray.takeShown(), QStringList()) << "unlocked";

    // The password gate of a protected data file.
    protect(app, QStringLiteral("correct horse"));
    endApps();
    startApp().showMainWindow();
    settle();
    EXPECT_EQ(stray.takeShown(), QStringList()) << "the password gate";
}
