/*
 * Tests the date field on its own and in every sheet that holds one. The first two tests cover the
 * field alone: how a picked day keeps the time of day, that only user edits emit valueEdited, and
 * how the calendar popup works from the keyboard. The later tests walk each FieldKind in turn:
 * open its sheet through the app state, find and prepare the field, set it to 12/13/2025, send
 * keystrokes to whatever widget has focus, and press Return. They then check either the day the
 * library stored or that the sheet refused the text. After each case the sheet is closed and the
 * library restored from a snapshot, so every case starts from the same data.
 */
#include "DefaultLocale.h"
#include "Keys.h"
#include "Settle.h"
#include "ShellFixture.h"

#include "accounts/AccountEditor.h"
#include "frame/AppState.h"
#include "kit/AmountField.h"
#include "kit/DateField.h"
#include "planning/GoalEditor.h"
#include "planning/ScheduledEditor.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <variant>

using namespace tobaru;
using namespace Qt::Literals::StringLiterals;

TEST(DateFieldTest, PickingADayKeepsTheTimeOfDay)
{
    // A real zone is used so that daylight-saving changes matter; date turns wall-clock parts into
    // an Instant and gives an optional, hence the dereferences.
    const Calendar toronto(QByteArrayLiteral("America/Toronto"));
    struct Case {
        const char* name;
        Instant from;
        QDate day;
        std::optional<Instant> to;
    };
    // 14:07:09 on 5 March falls before the 10 March switch to summer time, so moving it to 20
    // March crosses the change.
    const Instant afternoon = *toronto.date(2024, 3, 5, 14, 7, 9);
    // Each expected value is built from the same wall-clock time on the new day, so equality shows
    // the time of day survived, not a fixed count of hours.
    const std::vector<Case> cases = {
        {"across the change to summer time", afternoon, QDate(2024, 3, 20), toronto.date(2024, 3, 20, 14, 7, 9)},
        {"same day, fraction of a second kept", afternoon.addingMicroseconds(250'000), QDate(2024, 3, 5),
            afternoon.addingMicroseconds(250'000)},
        // 2:30 does not exist on 10 March 2024 in Toronto; it moves forward by the gap.
        {"into the skipped hour", *toronto.date(2024, 3, 9, 2, 30), QDate(2024, 3, 10),
            toronto.date(2024, 3, 10, 3, 30)},
        {"no day", afternoon, QDate(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // onDay takes the calendar as an argument, so the arithmetic is checked apart from any
        // widget; an invalid QDate yields nullopt.
        EXPECT_EQ(DateField::onDay(c.from, c.day, toronto), c.to);
    }

    DateField field(toronto);
    field.setValue(afternoon);
    std::optional<Instant> reported;
    // The connection is made after the first setValue, so the check below sees only the second
    // setValue and the pick.
    QObject::connect(&field, &DateField::valueEdited, [&](Instant value) { reported = value; });
    field.setValue(*toronto.date(2024, 4, 1, 8));
    EXPECT_FALSE(reported.has_value()) << "showing a value reported it";
    // Picking 2 April keeps the 8:00 of the value shown for 1 April, so both the report and
    // value() read 8:00 on the new day.
    field.pickDay(QDate(2024, 4, 2));
    EXPECT_EQ(reported, toronto.date(2024, 4, 2, 8));
    EXPECT_EQ(field.value(), toronto.date(2024, 4, 2, 8));
}

// The calendar opens on the field's day from the keyboard; its arrows and Return pick a day,
// kept at the field's time of day and reported; Escape leaves the day as it was.
TEST(DateFieldTest, TheCalendarPicksTheDayFromTheKeyboard)
{
    const Calendar toronto(QByteArrayLiteral("America/Toronto"));
    QWidget window;
    // The window owns the field; it is shown and made active so that key clicks reach the focused
    // widget.
    auto* field = new DateField(toronto, &window);
    field->setValue(*toronto.date(2025, 12, 13, 14, 30));
    std::optional<Instant> reported;
    QObject::connect(field, &DateField::valueEdited, [&](Instant value) { reported = value; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus(Qt::TabFocusReason);

    struct Case {
        const char* name;
        QKeyCombination open;
        Qt::Key move;
        Qt::Key close;
        std::optional<Instant> picked;
    };
    // The cases share one field and run in order: the first moves 13 December back to the 12th,
    // the second's week forward then lands on the 19th, and Escape leaves the 19th in place.
    const Case cases[] = {
        {"F4, a day back, Return", QKeyCombination(Qt::Key_F4), Qt::Key_Left, Qt::Key_Return,
            toronto.date(2025, 12, 12, 14, 30)},
        {"Alt+Down, a week on, Return", QKeyCombination(Qt::AltModifier, Qt::Key_Down), Qt::Key_Down, Qt::Key_Return,
            toronto.date(2025, 12, 19, 14, 30)},
        {"Escape closes without a day", QKeyCombination(Qt::Key_F4), Qt::Key_Left, Qt::Key_Escape, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so a report from an earlier case cannot pass for this one.
        reported.reset();
        const Instant before = field->value();
        keys::click(field, c.open.key(), c.open.keyboardModifiers());
        // calendarPopup gives the open popup, or null once it has closed, which is checked after
        // the closing key.
        QCalendarWidget* calendar = field->calendarPopup();
        ASSERT_NE(calendar, nullptr);
        events::settle();
        // The popup must open on the field's own day, so the arrow keys move from it.
        EXPECT_EQ(calendar->selectedDate(), field->date());
        // Keys go to the widget that has focus, which is the popup's calendar, not to the field.
        QTest::keyClick(QApplication::focusWidget(), c.move);
        QTest::keyClick(QApplication::focusWidget(), c.close);
        events::settle();
        EXPECT_EQ(field->calendarPopup(), nullptr);
        EXPECT_EQ(reported, c.picked);
        // When nothing is picked, value_or falls back to the value read before opening, so Escape
        // must change nothing.
        EXPECT_EQ(field->value(), c.picked.value_or(before));
    }
}

namespace
{

// A key pressed, or a text typed key by key.
struct Key {
    Qt::Key key;
    // Defaults to no modifier, so a bare key can be written as Key {Qt::Key_Up}.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
using Stroke = std::variant<Key, QString>;

// Every kind of date field, in the sheet it belongs to (the sample library, in en_US): how the
// sheet is asked for, readied for saving, where its date field is, and the day the library
// holds for that field after a save.
struct FieldKind {
    // Used in SCOPED_TRACE so a failure names the field kind.
    const char* name;
    // Builds the sheet request from the library as it is before the case.
    std::function<ActiveSheet(const Library&)> request;
    // Besides finding the field, it may also ready the sheet for saving, for example by ticking a
    // box or typing an amount.
    std::function<DateField*(QDialog&)> field;
    // Compares the library before and after the save; nullopt means no day was found to check.
    std::function<std::optional<Instant>(const Library& before, const Library& after)> stored;
};

// As if typed: the field hears an edit by the user, and takes it in.
void typeAmount(AmountField* field, const QString& text)
{
    // The order matters: the text must be in place before textEdited fires and before commit reads
    // it.
    field->setText(text);
    emit field->textEdited(text);
    field->commit();
}

// Works for any list with iteration and findById whose entities carry an id; Find maps the new
// entity to its date.
template <typename List, typename Find>
std::optional<Instant> dateOfNew(const List& before, const List& after, Find date)
{
    // The first entity in after whose id is absent from before counts as the new one; if there is
    // none, the result is nullopt.
    for (const auto& entity : after) {
        if (!before.findById(entity.id)) {
            return date(entity);
        }
    }
    return std::nullopt;
}

QList<FieldKind> everyDateField()
{
    // Returns the first entity that keep accepts, or list.front() when none does, so the list must
    // not be empty.
    const auto first = [](const auto& list, auto keep) {
        for (const auto& entity : list) {
            if (keep(entity)) {
                return entity;
            }
        }
        return list.front();
    };
    // With this predicate, first simply returns the list's first entity.
    const auto any = [](const auto&) { return true; };
    return {
        {"account's opening date",
            [](const Library& library) { return ActiveSheet::editAccount(library.accounts.front().id); },
            [](QDialog& sheet) { return sheet.findChild<AccountEditor*>()->openingDatePicker(); },
            [](const Library& before, const Library& after) {
                // The id comes from before because the sheet edited the first account; findById
                // then finds that account in after.
                return std::optional(after.accounts.findById(before.accounts.front().id)->openingDate);
            }},
        {"transaction's date",
            [](const Library& library) { return ActiveSheet::editTransaction(library.transactions.front().id); },
            [](QDialog& sheet) { return sheet.findChild<DateField*>(QStringLiteral("date")); },
            [](const Library& before, const Library& after) {
                return std::optional(after.transactions.findById(before.transactions.front().id)->date);
            }},
        {"reminder's next due date",
            [](const Library& library) { return ActiveSheet::scheduled(library.scheduled.front().id); },
            [](QDialog& sheet) { return sheet.findChild<ScheduledEditor*>()->nextDueField(); },
            [](const Library& before, const Library& after) {
                return std::optional(after.scheduled.findById(before.scheduled.front().id)->nextDate);
            }},
        {"reminder's end date",
            [](const Library& library) { return ActiveSheet::scheduled(library.scheduled.front().id); },
            [](QDialog& sheet) {
                auto* editor = sheet.findChild<ScheduledEditor*>();
                // The box is ticked before the field is returned, so the reminder has an end date
                // for the save to store.
                editor->endsBox()->setChecked(true);
                return editor->endDateField();
            },
            [](const Library& before, const Library& after) {
                // endDate is already optional, so it needs no wrapping.
                return after.scheduled.findById(before.scheduled.front().id)->endDate;
            }},
        {"investment activity's date",
            [=](const Library& library) {
                // The activity's account id is needed along with its own id to open the sheet.
                const InvestmentTransaction& entry = first(library.investmentTransactions, any);
                return ActiveSheet::investment(entry.accountID, entry.id);
            },
            [](QDialog& sheet) { return sheet.findChild<DateField*>(QStringLiteral("date")); },
            [](const Library& before, const Library& after) {
                return std::optional(
                    after.investmentTransactions.findById(before.investmentTransactions.front().id)->date);
            }},
        {"goal's target date",
            [=](const Library& library) {
                // The goal chosen is the first one with a target date, and stored picks it the
                // same way, so both refer to the same goal.
                return ActiveSheet::goal(
                    first(library.goals, [](const SavingsGoal& goal) { return goal.targetDate.has_value(); }).id);
            },
            [](QDialog& sheet) { return sheet.findChild<GoalEditor*>()->datePicker(); },
            [=](const Library& before, const Library& after) {
                const QUuid id
                    = first(before.goals, [](const SavingsGoal& goal) { return goal.targetDate.has_value(); }).id;
                return after.goals.findById(id)->targetDate;
            }},
        {"statement date", [](const Library& library) { return ActiveSheet::reconcile(library.accounts.front().id); },
            [](QDialog& sheet) {
                // An ending balance that differs books an adjustment on the statement date.
                typeAmount(sheet.findChild<AmountField*>(QStringLiteral("endingBalance")), QStringLiteral("12345"));
                // The adjustment is a new transaction, so stored looks it up with dateOfNew.
                return sheet.findChild<DateField*>(QStringLiteral("statementDate"));
            },
            [](const Library& before, const Library& after) {
                return dateOfNew(before.transactions, after.transactions, [](const Transaction& t) { return t.date; });
            }},
        {"price date", [](const Library&) { return ActiveSheet::updatePrices(); },
            [](QDialog& sheet) {
                // A price is typed so there is something to save; findChild with no name takes the
                // first amount field found.
                typeAmount(sheet.findChild<AmountField*>(), QStringLiteral("77"));
                return sheet.findChild<DateField*>(QStringLiteral("priceDate"));
            },
            [](const Library& before, const Library& after) -> std::optional<Instant> {
                for (const Security& security : after.securities) {
                    const Security* was = before.securities.findById(security.id);
                    for (const PricePoint& point : security.priceHistory) {
                        // A point counts as new if its security did not exist before or if the old
                        // history lacks it; the first such point found gives the date.
                        if (!was || !was->priceHistory.contains(point)) {
                            return point.date;
                        }
                    }
                }
                return std::nullopt;
            }},
    };
}

// Adds nothing to ShellFixture; it gives these tests their own name.
class DateEntryTest : public ShellFixture
{
};

} // namespace

// Each field shows 12/13/2025 and has the focus, as if tabbed into (its text chosen). Keys go
// where the keyboard sends them; Return then saves the sheet. A date is the day stored; text
// that is no date keeps the sheet open with nothing saved, stays as typed, and says why.
TEST_F(DateEntryTest, WhatIsTypedInADateFieldIsTheDayStored)
{
    // en_US makes dates read and show as month/day/year and fixes the wording of the expected
    // note.
    const DefaultLocale english("en_US");
    TobaruApp& app = startWithSample();
    LibraryStore& store = *app.store();
    const Key all {Qt::Key_A, Qt::ControlModifier};
    const Key home {Qt::Key_Home};
    // Two of these from Home choose the "12" of 12/13/2025, so the typed "11" replaces only the
    // month.
    const Key chooseRight {Qt::Key_Right, Qt::ShiftModifier};
    struct Case {
        const char* name;
        std::vector<Stroke> strokes;
        std::optional<QDate> day;
    };
    // Parts not typed come from the field's 12/13/2025: "11" after Home gives 11/13/2025, "1/5"
    // takes the year 2025, Up in the month turns 12 into 1 and rolls the year to 2026, and three
    // Rights put the cursor in the day, where Down turns 13 into 12.
    const Case cases[] = {
        {"all chosen, a whole date typed over", {all, u"11/01/2025"_s}, QDate(2025, 11, 1)},
        {"all chosen, the date as a person writes it", {all, u"11/1/2025"_s}, QDate(2025, 11, 1)},
        {"a two-digit year", {all, u"11/01/25"_s}, QDate(2025, 11, 1)},
        {"the year first", {all, u"2025-11-01"_s}, QDate(2025, 11, 1)},
        {"the month by its name", {all, u"Nov 1, 2025"_s}, QDate(2025, 11, 1)},
        {"Home, then a whole date over the old one", {home, u"11/01/2025"_s}, QDate(2025, 11, 1)},
        {"Home, then a shorter whole date", {home, u"11/1/2025"_s}, QDate(2025, 11, 1)},
        {"Home, then a whole date with a two-digit year", {home, u"1/5/26"_s}, QDate(2026, 1, 5)},
        {"Home, then the year first", {home, u"2025-11-01"_s}, QDate(2025, 11, 1)},
        {"Home, then a month and day", {home, u"11/1"_s}, QDate(2025, 11, 1)},
        {"Home, then a one-digit month and day", {home, u"1/5"_s}, QDate(2025, 1, 5)},
        {"all chosen, a month and day", {all, u"11/1"_s}, QDate(2025, 11, 1)},
        {"Home, then the month's digits", {home, u"11"_s}, QDate(2025, 11, 13)},
        {"the month alone chosen and typed over", {home, chooseRight, chooseRight, u"11"_s}, QDate(2025, 11, 13)},
        {"Up in the month", {home, Key {Qt::Key_Up}}, QDate(2026, 1, 13)},
        {"Down in the day", {home, Key {Qt::Key_Right}, Key {Qt::Key_Right}, Key {Qt::Key_Right}, Key {Qt::Key_Down}},
            QDate(2025, 12, 12)},
        {"emptied, the date comes back", {all, Key {Qt::Key_Backspace}}, QDate(2025, 12, 13)},
        {"a month alone is no date", {all, u"11"_s}, std::nullopt},
        {"a day the calendar does not have", {all, u"02/30/2025"_s}, std::nullopt},
        {"words are no date", {all, u"soon"_s}, std::nullopt},
        {"a year of three digits", {all, u"11/01/202"_s}, std::nullopt},
    };
    for (const FieldKind& kind : everyDateField()) {
        SCOPED_TRACE(kind.name);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Taken fresh for each case and restored at the end, so every case starts from the
            // same data.
            const Library before = store.library();
            app.appState()->setSheet(kind.request(before));
            events::settle();
            QPointer<QDialog> sheet = app.mainWindow()->contentView()->sheetDialog();
            ASSERT_NE(sheet, nullptr);
            sheet->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
            DateField* field = kind.field(*sheet);
            ASSERT_NE(field, nullptr);
            // Sets the starting day whatever the sheet first showed, so every case begins at
            // 12/13/2025.
            field->pickDay(QDate(2025, 12, 13));
            field->setFocus(Qt::TabFocusReason);
            events::settle();
            // The strokes are sent to the focus widget, so the field must be the one that has
            // focus.
            ASSERT_EQ(QApplication::focusWidget(), field);
            ASSERT_EQ(field->text(), u"12/13/2025"_s);

            for (const Stroke& stroke : c.strokes) {
                if (const Key* key = std::get_if<Key>(&stroke)) {
                    keys::click(QApplication::focusWidget(), key->key, key->modifiers);
                } else {
                    QTest::keyClicks(QApplication::focusWidget(), std::get<QString>(stroke));
                }
            }
            // Read before Return, so a refusal can be checked against exactly what was typed.
            const QString typed = field->text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            events::settle();

            if (c.day) {
                // A QPointer turns null if the dialog is deleted, so either closing or deleting
                // the sheet counts as a save.
                EXPECT_TRUE(sheet.isNull() || !sheet->isVisible()) << "the sheet stayed open";
                const std::optional<Instant> stored = kind.stored(before, store.library());
                ASSERT_TRUE(stored.has_value());
                // The day is read in the UTC calendar, so the stored Instant must fall on the
                // expected day in UTC.
                const DateComponents day = Calendar::utc().components(*stored);
                EXPECT_EQ(QDate(day.year, day.month, day.day), *c.day) << typed.toStdString();
            } else {
                ASSERT_FALSE(sheet.isNull());
                EXPECT_TRUE(sheet->isVisible()) << "saved " << typed.toStdString();
                EXPECT_TRUE(store.library() == before) << "saved " << typed.toStdString();
                // A refused text must stay as typed rather than snap back to the last good date.
                EXPECT_EQ(field->text(), typed) << "the typed text was replaced";
                EXPECT_TRUE(field->hasUnreadableText());
                const auto notes = sheet->findChildren<QLabel*>();
                EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [&](QLabel* note) {
                    return note->isVisible() && note->text() == u"Enter a date, such as 12/13/2025."_s;
                })) << "no note says why";
            }
            // Closing the sheet and restoring the library, with settles in between, keeps this
            // case from affecting the next.
            app.appState()->setSheet(std::nullopt);
            events::settle();
            store.replaceLibrary(before);
            events::settle();
        }
    }
}

// A price is for a day that has come: a later one typed is refused, naming the latest day, and
// today itself is taken.
TEST_F(DateEntryTest, APriceDateAfterTodayIsRefusedNamingTheLatestDay)
{
    const DefaultLocale english("en_US");
    TobaruApp& app = startWithSample();
    const Library before = app.store()->library();
    app.appState()->setSheet(ActiveSheet::updatePrices());
    events::settle();
    QPointer<QDialog> sheet = app.mainWindow()->contentView()->sheetDialog();
    ASSERT_NE(sheet, nullptr);
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    // A price is typed so that the date is the only thing left to refuse.
    typeAmount(sheet->findChild<AmountField*>(), u"77"_s);
    auto* field = sheet->findChild<DateField*>(u"priceDate"_s);
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(QApplication::focusWidget(), u"03/16/2026"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    events::settle();
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(app.store()->library() == before);
    // The refusal names 03/15/2026, one day before the date that was typed.
    EXPECT_EQ(field->problem(), u"Enter a date no later than 03/15/2026."_s);

    // Ctrl+A chooses all of the refused text, so the next date replaces it.
    keys::click(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"3/15/26"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    events::settle();
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
    // The last FieldKind is the price date, so its stored function finds the new price point's
    // date.
    const std::optional<Instant> stored = everyDateField().back().stored(before, app.store()->library());
    ASSERT_TRUE(stored.has_value());
    // Only the day of the month is checked, which shows the latest allowed day itself was taken.
    EXPECT_EQ(Calendar::utc().components(*stored).day, 15);
}
