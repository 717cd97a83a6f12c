#include "Activate.h"
#include "DefaultLocale.h"
#include "Keys.h"
#include "Settle.h"
#include "SheetRequests.h"
#include "ShellFixture.h"
#include "TurnWheel.h"

#include "backup/BackupController.h"
#include "frame/AppState.h"
#include "frame/Screen.h"
#include "index/LibraryIndex.h"
#include "kit/AccountPicker.h"
#include "kit/AmountField.h"
#include "kit/CategoryPicker.h"
#include "kit/DateField.h"
#include "kit/FocusRules.h"
#include "planning/BillsView.h"
#include "settings/BackupSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "settings/WordedSpinBox.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"
#include "store/LibraryStore.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

using namespace tobaru;

namespace
{

using events::settle;

// What a field the wheel could step shows.
QString shown(QWidget* field)
{
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
        return QString::number(combo->currentIndex()) + u' ' + combo->currentText();
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
        return spin->text();
    }
    if (auto* amount = qobject_cast<AmountField*>(field)) {
        return amount->text();
    }
    return {};
}

// The date, amount, spin and picker fields that show in `scope`.
QList<QWidget*> wheelableFields(QWidget& scope)
{
    QList<QWidget*> fields;
    for (QWidget* widget : scope.findChildren<QWidget*>()) {
        const bool field = qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)
            || qobject_cast<AmountField*>(widget);
        if (field && widget->isVisible() && widget->isEnabled()) {
            fields.append(widget);
        }
    }
    return fields;
}

// Turns the wheel both ways over each field of `scope` that does not hold the keyboard focus,
// checking after each turn that no field shows another value and that the wheel gave the focus
// to none. The window stays active; the focus stays where it was (or nowhere, when it was on
// the field turned over).
void wheelOverEveryField(QWidget& scope, const std::string& where)
{
    const QList<QWidget*> fields = wheelableFields(scope);
    QStringList before;
    for (QWidget* field : fields) {
        before.append(shown(field));
    }
    for (QWidget* field : fields) {
        SCOPED_TRACE(where + ": " + field->metaObject()->className() + " " + field->objectName().toStdString());
        if (field->hasFocus()) {
            field->clearFocus();
        }
        FocusRules::scrollIntoView(field);
        settle();
        QWidget* window = field->window();
        QWidget* under = window->childAt(field->mapTo(window, field->rect().center()));
        ASSERT_TRUE(under == field || field->isAncestorOf(under)) << "the field is not under the pointer";
        for (const int notches : {3, -3}) {
            turnWheel(field, notches);
            EXPECT_FALSE(field->hasFocus()) << "the wheel gave the field the focus";
            for (qsizetype i = 0; i < fields.size(); ++i) {
                EXPECT_EQ(shown(fields[i]).toStdString(), before[i].toStdString())
                    << "after " << notches << " notches, over " << fields[i]->metaObject()->className() << " "
                    << fields[i]->objectName().toStdString();
            }
        }
    }
}

class WheelTest : public ShellFixture
{
};

} // namespace

// Over every date, amount, spin and picker field of every sheet, screen and settings tab, the
// wheel turned without the field holding the keyboard focus changes nothing: not what the
// fields show, not what the library holds once an edit sheet is saved, not the settings.
TEST_F(WheelTest, TheWheelOverAnUnfocusedFieldChangesNothingStored)
{
    const DefaultLocale english("en_US");
    TobaruApp& app = startWithSample();
    LibraryStore& store = *app.store();
    const Library before = store.library();
    const auto existing = [](const auto& list) { return list.front().id; };
    const InvestmentTransaction& activity = before.investmentTransactions.front();

    // Each sheet, and whether Return saves it as it stands (an edit of what the library holds).
    QList<std::pair<ActiveSheet, bool>> sheets;
    for (const ActiveSheet& sheet : everySheet(before)) {
        using Kind = ActiveSheet::Kind;
        sheets.append({sheet, sheet.kind == Kind::editAccount || sheet.kind == Kind::editTransaction});
    }
    sheets.append({ActiveSheet::scheduled(existing(before.scheduled)), true});
    sheets.append({ActiveSheet::investment(activity.accountID, activity.id), true});
    sheets.append({ActiveSheet::security(existing(before.securities)), true});
    sheets.append({ActiveSheet::goal(existing(before.goals)), true});
    sheets.append({ActiveSheet::category(existing(before.categories), before.categories.front().kind), true});

    for (const auto& [request, saves] : sheets) {
        const std::string name = rawValue(request.kind).toStdString() + (request.id ? " (an edit)" : "");
        SCOPED_TRACE(name);
        app.appState()->setSheet(request);
        settle();
        QPointer<QDialog> sheet = app.mainWindow()->contentView()->sheetDialog();
        ASSERT_NE(sheet, nullptr);
        activate(*sheet);
        wheelOverEveryField(*sheet, name);
        if (saves) {
            // Saved as it stands (where the sheet lets an unchanged edit be saved).
            for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
                if (button->isDefault() && button->isEnabled() && button->isVisible()) {
                    button->click();
                    break;
                }
            }
            settle();
        }
        EXPECT_TRUE(store.library() == before) << "the library changed";
        app.appState()->setSheet(std::nullopt);
        settle();
    }

    // The screens, at the window's smallest size, where their pages scroll.
    MainWindow* window = app.mainWindow();
    window->resize(window->minimumSize());
    QList<SidebarItem> screens(SidebarItem::overviewItems().begin(), SidebarItem::overviewItems().end());
    for (const Account& account : before.accounts) {
        screens.append(SidebarItem::account(account.id));
    }
    for (const SidebarItem& screen : screens) {
        app.appState()->setSelection(screen);
        settle();
        activate(*window);
        // Screens without such fields are passed over.
        if (!wheelableFields(*window).isEmpty()) {
            const Account* account = before.accounts.findById(screen.accountID);
            wheelOverEveryField(*window, (account ? account->name : screen.title()).toStdString());
        }
        EXPECT_TRUE(store.library() == before) << "the library changed";
    }

    app.showSettings();
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    activate(*settings);
    SettingsView* view = settings->view();
    const QByteArray stored = [&] {
        QFile file(TobaruApp::systemEnvironment().settingsFilePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    for (int tab = 0; tab < view->count(); ++tab) {
        view->setCurrentIndex(tab);
        settle();
        QWidget* page = view->currentWidget();
        if (!wheelableFields(*page).isEmpty()) {
            wheelOverEveryField(*page, "settings " + view->tabText(tab).toStdString());
        }
    }
    QFile file(TobaruApp::systemEnvironment().settingsFilePath);
    EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), stored) << "a setting changed";
    EXPECT_TRUE(store.library() == before) << "the library changed";
}

// The wheel over a field without the focus scrolls the page under it, as over a label; the
// field holding the focus still takes the wheel, a notch a step.
TEST(WheelRuleTest, TheWheelScrollsThePageOverAFieldWithoutTheFocus)
{
    FocusRules rules;
    QScrollArea area;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* date = new DateField(Calendar::utc());
    date->setValue(*Calendar::utc().date(2026, 12, 14, 12));
    auto* spin = new QSpinBox;
    spin->setRange(1, 99);
    spin->setValue(7);
    auto* picker = new QComboBox;
    picker->addItems({QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly")});
    picker->setCurrentIndex(1);
    auto* amount = new AmountField(QStringLiteral("Amount"), Decimal(5));
    auto* first = new QLineEdit;
    column->addWidget(first);
    for (QWidget* field : std::initializer_list<QWidget*> {date, spin, picker, amount}) {
        column->addSpacing(400);
        column->addWidget(field);
    }
    area.setWidget(page);
    area.setWidgetResizable(true);
    area.resize(300, 200);
    activate(area);
    first->setFocus(Qt::TabFocusReason);
    settle();

    QScrollBar* bar = area.verticalScrollBar();
    for (QWidget* field : std::initializer_list<QWidget*> {date, spin, picker, amount}) {
        SCOPED_TRACE(field->metaObject()->className());
        FocusRules::scrollIntoView(field);
        settle();
        const QString was = shown(field);
        const int top = bar->value();
        ASSERT_GT(top, bar->minimum());
        turnWheel(field, 1);
        EXPECT_LT(bar->value(), top) << "the page did not scroll";
        EXPECT_EQ(shown(field), was);
        EXPECT_EQ(QApplication::focusWidget(), first);
    }

    // Tabbed to from the field above it.
    FocusRules::scrollIntoView(date);
    QTest::keyClick(first, Qt::Key_Tab);
    settle();
    ASSERT_TRUE(date->hasFocus());
    QTest::keyClick(date, Qt::Key_End);
    const int top = bar->value();
    turnWheel(date, 1);
    EXPECT_EQ(date->date(), QDate(2026, 12, 14).addYears(1));
    EXPECT_EQ(bar->value(), top);
}

// A field holding the focus the program gave it keeps its value under the wheel: the import
// review opens with the keyboard on "Into Account", and Return then imports into the account it
// showed; "Split Across Categories…" gives the first line's category the focus. Put there by the
// person, with Tab or a click, the same field steps.
TEST_F(WheelTest, AFieldTakesTheWheelOnlyWhereThePersonPutTheFocus)
{
    const DefaultLocale english("en_US");
    TobaruApp& app = startWithSample();
    LibraryStore& store = *app.store();
    const auto named = [&](QStringView name) {
        for (const Account& account : store.library().accounts) {
            if (account.name == name) {
                return account.id;
            }
        }
        ADD_FAILURE() << "no account " << name.toString().toStdString();
        return QUuid();
    };
    const QUuid savings = named(u"High-Interest Savings");
    const QUuid chequing = named(u"Everyday Chequing");
    const auto entriesIn = [&](const QUuid& account) { return store.index()->transactionsByAccount(account).size(); };

    const ImportSession statement = statementOf(savings, now, {"Corner Bakery", "Book Nook", "Tea House"});
    const QMap<QUuid, qsizetype> before = [&] {
        QMap<QUuid, qsizetype> counts;
        for (const Account& account : store.library().accounts) {
            counts.insert(account.id, entriesIn(account.id));
        }
        return counts;
    }();
    QDialog* review = openSheet(app, ActiveSheet::importReview(statement));
    ASSERT_NE(review, nullptr);
    auto* into = review->findChild<AccountPicker*>();
    ASSERT_NE(into, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), into) << "the review opens with the keyboard elsewhere";
    turnWheel(into, -1);
    EXPECT_EQ(into->selection(), savings);
    QTest::keyClick(review->windowHandle(), Qt::Key_Return);
    settle();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        EXPECT_EQ(entriesIn(it.key()), it.value() + (it.key() == savings ? 3 : 0)) << it.key().toString().toStdString();
    }

    QDialog* editor = openSheet(app, ActiveSheet::newTransaction(chequing));
    ASSERT_NE(editor, nullptr);
    auto* split = editor->findChild<QPushButton*>(QStringLiteral("splitAcross"));
    ASSERT_NE(split, nullptr);
    QTest::mouseClick(split, Qt::LeftButton);
    settle();
    auto* line = qobject_cast<CategoryPicker*>(QApplication::focusWidget());
    ASSERT_NE(line, nullptr) << "the split gave no line's category the keyboard";
    ASSERT_EQ(line->objectName(), QStringLiteral("lineCategory"));
    const QString was = shown(line);
    turnWheel(line, -1);
    EXPECT_EQ(shown(line), was) << "with the focus the split gave";

    // With Tab, away and back.
    QTest::keyClick(editor->windowHandle(), Qt::Key_Tab);
    QTest::keyClick(editor->windowHandle(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), line);
    turnWheel(line, -1);
    EXPECT_NE(shown(line), was) << "with the focus put there by Tab";

    // With a click, which opens the list; Escape closes it and leaves the keyboard there.
    QTest::keyClick(editor->windowHandle(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), line);
    QTest::mouseClick(line, Qt::LeftButton);
    settle();
    if (QWidget* list = QApplication::activePopupWidget()) {
        QTest::keyClick(list, Qt::Key_Escape);
        settle();
    }
    ASSERT_EQ(QApplication::focusWidget(), line);
    const QString clicked = shown(line);
    turnWheel(line, -1);
    EXPECT_NE(shown(line), clicked) << "with the focus put there by a click";
}

// A click on a picker that holds the focus the program gave it (the review's "Into Account" as
// the review opens, the first split line after the split, Bills & Income's account picker) is
// the person's choice: the wheel then steps it, and the review imports where the wheel left it.
TEST_F(WheelTest, AClickOnAPickerHoldingTheProgramsFocusLetsTheWheelStepIt)
{
    const DefaultLocale english("en_US");
    TobaruApp& app = startWithSample();
    LibraryStore& store = *app.store();
    MainWindow* window = app.mainWindow();
    const QUuid chequing = store.library().accounts.front().id;
    QUuid savings;
    for (const Account& account : store.library().accounts) {
        savings = account.type == AccountType::savings ? account.id : savings;
    }
    // The wheel leaves `picker` as it is until a click on it, then steps it a notch down; the
    // click opens the list, which Escape closes.
    const auto clickThenWheel = [&](SectionedPicker* picker) {
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), picker) << "the program gave it no focus";
        const std::optional<QUuid> given = picker->selection();
        turnWheel(picker, -1);
        ASSERT_EQ(picker->selection(), given) << "with the focus the program gave";
        QTest::mouseClick(picker, Qt::LeftButton);
        settle();
        if (QWidget* list = QApplication::activePopupWidget()) {
            QTest::keyClick(list, Qt::Key_Escape);
            settle();
        }
        ASSERT_EQ(QApplication::focusWidget(), picker);
        turnWheel(picker, -1);
        EXPECT_NE(picker->selection(), given) << "after a click on it";
    };

    {
        SCOPED_TRACE("the import review");
        const auto entriesIn
            = [&](const QUuid& account) { return store.index()->transactionsByAccount(account).size(); };
        QDialog* review
            = openSheet(app, ActiveSheet::importReview(statementOf(savings, now, {"Corner Bakery", "Book Nook"})));
        ASSERT_NE(review, nullptr);
        auto* into = review->findChild<AccountPicker*>();
        ASSERT_NO_FATAL_FAILURE(clickThenWheel(into));
        ASSERT_TRUE(into->selection().has_value());
        const QUuid chosen = *into->selection();
        const qsizetype before = entriesIn(chosen);
        QTest::keyClick(review->windowHandle(), Qt::Key_Return);
        settle();
        EXPECT_EQ(entriesIn(chosen), before + 2) << "the statement went elsewhere";
    }
    {
        SCOPED_TRACE("the first split line");
        QDialog* editor = openSheet(app, ActiveSheet::newTransaction(chequing));
        ASSERT_NE(editor, nullptr);
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("splitAcross")), Qt::LeftButton);
        settle();
        ASSERT_NO_FATAL_FAILURE(clickThenWheel(qobject_cast<CategoryPicker*>(QApplication::focusWidget())));
        app.appState()->setSheet(std::nullopt);
        settle();
    }
    {
        SCOPED_TRACE("Bills & Income");
        app.appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::dashboard));
        settle();
        activate(*window);
        QPushButton* seeAll = nullptr;
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            seeAll = button->text() == QLatin1String("See All") && button->isVisible() ? button : seeAll;
        }
        ASSERT_NE(seeAll, nullptr);
        // "See All" pressed from the keyboard: the keyboard goes where the program puts it.
        seeAll->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window->windowHandle(), Qt::Key_Space);
        settle();
        auto* bills = window->findChild<BillsView*>();
        ASSERT_NE(bills, nullptr);
        ASSERT_NO_FATAL_FAILURE(clickThenWheel(bills->accountPicker()));
    }
}

// Settings closed with the keyboard on a field and shown again opens anew: the keyboard it gives
// is the program's, so the wheel leaves the field and what it stores as they are until the person
// clicks it.
TEST_F(WheelTest, SettingsShownAgainLetsTheWheelStepAFieldOnlyAfterAClick)
{
    const DefaultLocale english("en_US");
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    const auto openSettings = [&] {
        activate(*window);
        keys::click(window->windowHandle(), Qt::Key_Comma, Qt::ControlModifier);
        settle();
    };
    openSettings();
    ASSERT_TRUE(app.hasSettingsWindow());
    SettingsWindow* settings = app.settingsWindow();
    SettingsView* view = settings->view();
    struct Case {
        const char* name;
        QWidget* tab;
        QWidget* field;
        std::function<QString()> stored;
    };
    const Case cases[] = {
        {"General ▸ Currency", view->general(), view->general()->currencyPicker(),
            [&] { return app.store()->library().currencyCode; }},
        {"Backups ▸ Keep", view->backups(), view->backups()->keepStepper(),
            [&] { return QString::number(app.backups()->keep()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->showTab(c.tab);
        activate(*settings);
        for (int i = 0; i < 30 && QApplication::focusWidget() != c.field; ++i) {
            QTest::keyClick(settings->windowHandle(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), c.field) << "Tab never reached it";
        QTest::keyClick(settings->windowHandle(), Qt::Key_Escape);
        settle();
        ASSERT_FALSE(settings->isVisible());

        openSettings();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        const QString stored = c.stored();
        turnWheel(c.field, -1);
        EXPECT_EQ(c.stored(), stored) << "with the keyboard Settings gave as it showed again";

        QTest::mouseClick(c.field, Qt::LeftButton);
        settle();
        if (QWidget* list = QApplication::activePopupWidget()) {
            QTest::keyClick(list, Qt::Key_Escape);
            settle();
        }
        ASSERT_EQ(QApplication::focusWidget(), c.field);
        turnWheel(c.field, -1);
        EXPECT_NE(c.stored(), stored) << "after a click on it";
    }
    settings->close();
}
