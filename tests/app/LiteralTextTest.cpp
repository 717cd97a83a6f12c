/*
 * Checks that names a person types into the library reach buttons, group titles and actions as
 * literal text, with no "&" taken as a keyboard mnemonic. The test prefixes every name in the
 * sample library with "&Tom", opens that library, then visits each screen, the context menus of
 * registers and investing, and every sheet, handing each to mnemonicsFromData. `seen` counts the
 * texts that held a name, so a run that checked nothing fails.
 */
#include "Settle.h"
#include "SheetRequests.h"
#include "ShellFixture.h"

#include "frame/AppState.h"
#include "frame/Screen.h"
#include "investing/InvestingView.h"
#include "kit/ActionText.h"
#include "ops/SampleLibrary.h"
#include "register/RegisterView.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QMenu>

using namespace tobaru;
using events::settle;

namespace
{

// Every library name starts with this, so finding it whole in what a control shows means its "&"
// was kept.
const QString mark = QStringLiteral("&Tom");

// The texts of `root`'s buttons, frames and actions (menus, toolbars, context menus) that would
// show a name from the library without its "&": the name taken for a keyboard mnemonic.
// Counts in `seen` the texts that hold a name at all.
QStringList mnemonicsFromData(const QObject& root, int& seen)
{
    QStringList faults;
    // Texts without "Tom" hold no library name and are not counted; a text whose shown form lost
    // "&Tom" is listed.
    auto check = [&](const QString& text) {
        if (!text.contains(QStringLiteral("Tom"))) {
            return;
        }
        ++seen;
        if (!ActionText::shown(text).contains(mark)) {
            faults.append(text);
        }
    };
    // findChildren searches all descendants, hidden ones included.
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        check(button->text());
    }
    for (const QGroupBox* box : root.findChildren<QGroupBox*>()) {
        check(box->title());
    }
    for (const QAction* action : root.findChildren<QAction*>()) {
        check(action->text());
    }
    return faults;
}

} // namespace

class LiteralTextTest : public ShellFixture
{
};

TEST_F(LiteralTextTest, NamesFromTheLibraryStayLiteralOnEveryControl)
{
    // Every name in the library begins with "&Tom".
    Library library = SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc());
    // Sets each item's text through the member pointer `name`; a payee "Rent" becomes "&Tom Rent".
    const auto prefix = [](auto& list, auto name) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            QString& text = list.mutableAt(i).*name;
            text = mark + QLatin1Char(' ') + text;
        }
    };
    prefix(library.accounts, &Account::name);
    prefix(library.categories, &Category::name);
    prefix(library.transactions, &Transaction::payee);
    prefix(library.scheduled, &ScheduledTransaction::payee);
    prefix(library.goals, &SavingsGoal::name);
    prefix(library.securities, &Security::name);
    // The changed library is written where the app opens it, before the app starts.
    writeOpenLibrary(library);
    TobaruApp& app = startApp();
    app.showMainWindow();
    settle();
    MainWindow& window = *app.mainWindow();
    int seen = 0;

    QList<SidebarItem> destinations(SidebarItem::overviewItems().begin(), SidebarItem::overviewItems().end());
    for (const Account& account : library.accounts) {
        destinations.append(SidebarItem::account(account.id));
    }
    for (const SidebarItem& destination : destinations) {
        app.appState()->setSelection(destination);
        settle();
        Screen* screen = window.contentView()->detailView()->currentScreen();
        ASSERT_NE(screen, nullptr);
        SCOPED_TRACE(screen->metaObject()->className());
        EXPECT_EQ(mnemonicsFromData(window, seen), QStringList());
        // The context menus, built as they open.
        if (auto* view = qobject_cast<RegisterView*>(screen)) {
            for (const Transaction& transaction : library.transactions) {
                if (transaction.accountID == destination.accountID) {
                    EXPECT_EQ(mnemonicsFromData(*view->contextMenu({transaction.id}), seen), QStringList());
                }
            }
        }
        if (auto* view = qobject_cast<InvestingView*>(screen)) {
            for (const Security& security : library.securities) {
                EXPECT_EQ(mnemonicsFromData(*view->contextMenu({security.id}), seen), QStringList());
            }
        }
    }

    // Each sheet is opened through the app state and closed again before the next one.
    for (const ActiveSheet& sheet : everySheet(library)) {
        SCOPED_TRACE(rawValue(sheet.kind).toStdString());
        app.appState()->setSheet(sheet);
        settle();
        ASSERT_NE(window.contentView()->sheetDialog(), nullptr);
        EXPECT_EQ(mnemonicsFromData(*window.contentView()->sheetDialog(), seen), QStringList());
        app.appState()->setSheet(std::nullopt);
        settle();
    }
    // More than 20 texts with a name must have been met, so an empty search can't pass.
    EXPECT_GT(seen, 20) << "names from the library are on controls to check";
}
