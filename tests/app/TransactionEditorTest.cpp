/*
 * Drives the transaction editor as a person would, inside a dialog over a small library. Keys are
 * sent straight to widgets found by object name. Results are read back from the store, the undo
 * stack and the widgets themselves. SetUp builds the library and hands it to the store. Each call
 * to open() builds a new dialog and editor, destroying the previous pair, so editor always points
 * at the latest one. TearDown destroys the dialog before the base fixture tears down.
 */
#include "LibraryViewFixture.h"
#include "Settle.h"
#include "core/IndexTestLibrary.h"

#include "frame/SheetScaffold.h"
#include "kit/AccountPicker.h"
#include "kit/AmountField.h"
#include "kit/DateField.h"
#include "kit/FocusChain.h"
#include "kit/MoneyText.h"
#include "kit/SegmentedPicker.h"
#include "ops/LibraryOperations.h"
#include "transactions/TransactionEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace tobaru;
using tobaru::test::dec;

namespace
{

// The editor in a sheet dialog over a small library: Chequing, Savings and Visa, one category,
// a remembered "Grocer" payment and a transfer from Chequing to Savings.
class TransactionEditorTest : public LibraryViewFixture
{
protected:
    void SetUp() override
    {
        // The base runs first, because it supplies the store, context, clock, undo stack and the
        // instant now used below.
        LibraryViewFixture::SetUp();
        Library library(QStringLiteral("CAD"));
        // Each new account's id is written through the pointer into the matching fixture member.
        for (auto [id, name, type] : {std::tuple {&chequing, "Chequing", AccountType::chequing},
                 std::tuple {&savings, "Savings", AccountType::savings},
                 std::tuple {&visa, "Visa", AccountType::creditCard}}) {
            Account account = makeAccount(QString::fromUtf8(name), type);
            *id = account.id;
            library.accounts.push_back(account);
        }
        groceries = QUuid::createUuid();
        library.categories.push_back({groceries, QStringLiteral("Groceries"), CategoryKind::expense, {}, false});
        // The Grocer payment is pushed as is; it needs no upsert because it has no mirror.
        Transaction grocer;
        grocer.id = QUuid::createUuid();
        grocer.accountID = chequing;
        grocer.date = now;
        grocer.payee = QStringLiteral("Grocer");
        grocer.amount = dec("-54.20");
        grocer.categoryID = groceries;
        grocerID = grocer.id;
        library.transactions.push_back(grocer);
        // The transfer copies Grocer's account and date, then clears the category. It goes through
        // the upsert so that a Savings mirror leg is made. The library then holds three entries,
        // the count the tests start from.
        Transaction move = grocer;
        move.id = QUuid::createUuid();
        move.payee = QStringLiteral("Move");
        move.amount = dec("-200");
        move.categoryID.reset();
        move.transferAccountID = savings;
        LibraryOperations::upsert(library, move);
        transferID = move.id;
        store->replaceLibrary(library);
    }

    void TearDown() override
    {
        // The editor is owned by the dialog through its layout. Resetting the dialog here destroys
        // both while the base fixture's context still exists.
        dialog.reset();
        LibraryViewFixture::TearDown();
    }

    TransactionEditor* open(std::optional<QUuid> transactionID, std::optional<QUuid> accountID = std::nullopt)
    {
        // Assigning a new dialog deletes the old one and the editor inside it.
        dialog = std::make_unique<QDialog>();
        auto* layout = new QVBoxLayout(dialog.get());
        editor = new TransactionEditor(context, transactionID, accountID);
        layout->addWidget(editor);
        // open() shows the dialog and returns at once, unlike exec(), so the test can keep driving
        // the editor.
        dialog->open();
        return editor;
    }

    template <typename T = QWidget> T* find(const char* name) const
    {
        T* widget = editor->findChild<T*>(QString::fromLatin1(name));
        // An expectation is used rather than an assertion, because gtest assertions cannot return
        // a value. A missing widget fails the test and yields nullptr.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static void press(QWidget* target, Qt::Key key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers the event synchronously to that widget, whichever widget holds focus.
        QApplication::sendEvent(target, &event);
    }

    static void type(QWidget* target, const QString& text)
    {
        target->setFocus();
        // Typing replaces what the field shows, as after a click that selects it.
        if (auto* field = qobject_cast<QLineEdit*>(target)) {
            field->selectAll();
        }
        for (const QChar c : text) {
            // Key_unknown with a text makes the field insert that character, so typing works for
            // any character.
            QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &event);
        }
    }

    // The shown widgets of that name, top to bottom (split lines' parts).
    template <typename T = QWidget> QList<T*> shownNamed(const char* name) const
    {
        QList<T*> shown;
        for (T* widget : editor->findChildren<T*>(QString::fromLatin1(name))) {
            // Each split line has its own widgets under the same names, and hidden ones are
            // skipped.
            if (widget->isVisible()) {
                shown.append(widget);
            }
        }
        // Sorting by screen position puts the lines in the order they are shown, not in creation
        // order.
        std::sort(shown.begin(), shown.end(),
            [](T* a, T* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
        return shown;
    }

    const Transaction* stored(const QUuid& id) const { return store->library().transactions.findById(id); }
    const Transaction* mirrorOf(const QUuid& id) const
    {
        const Transaction* leg = stored(id);
        // The result is null when the leg is missing or is not a transfer.
        return leg && leg->transferID ? stored(*leg->transferID) : nullptr;
    }
    std::size_t count() const { return store->library().transactions.size(); }

    QUuid chequing, savings, visa, groceries, grocerID, transferID;
    std::unique_ptr<QDialog> dialog;
    TransactionEditor* editor = nullptr;
};

} // namespace

TEST_F(TransactionEditorTest, ReturnInPayeeFillsFromMemoryAndDoesNotSave)
{
    open(std::nullopt, chequing);
    auto* payee = find<QLineEdit>("payee");
    // "o" matches both Grocer and Move. Typing "grocer" next replaces it, because type() selects
    // the text first.
    type(payee, QStringLiteral("o"));
    EXPECT_EQ(payee->completer()->model()->rowCount(), 2); // Grocer, Move
    type(payee, QStringLiteral("grocer"));
    const QAbstractItemModel* suggestions = payee->completer()->model();
    ASSERT_EQ(suggestions->rowCount(), 1);
    EXPECT_EQ(suggestions->index(0, 0).data().toString(), "Grocer");
    // Return in the payee field fills the entry from memory: 54.20 as a magnitude, and the
    // Groceries category. Nothing is saved, since the count stays at three.
    press(payee, Qt::Key_Return);

    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(count(), 3u);
    EXPECT_EQ(payee->text(), "Grocer");
    EXPECT_EQ(editor->draft().amount, dec("54.20"));
    EXPECT_EQ(editor->draft().draft.categoryID, groceries);
    EXPECT_EQ(find<AmountField>("amount")->value(), dec("54.20"));
    EXPECT_TRUE(editor->scaffold()->primaryButton()->isEnabled());
}

TEST_F(TransactionEditorTest, ReturnElsewhereSavesWhenEnabledAndEscapeCancels)
{
    open(std::nullopt, visa);
    // The spaces are trimmed on save, as the stored payee shows.
    type(find<QLineEdit>("payee"), QStringLiteral("  Hardware  "));
    auto* amount = find<AmountField>("amount");
    type(amount, QStringLiteral("12.5"));
    auto* memo = find<QLineEdit>("memo");
    type(memo, QStringLiteral("nails"));
    // Return in the memo saves, because Save is enabled. On Visa, the default payment stores
    // -12.5.
    press(memo, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(count(), 4u);
    const Transaction& saved = store->library().transactions.back();
    EXPECT_EQ(saved.payee, "Hardware");
    EXPECT_EQ(saved.amount, dec("-12.5"));
    EXPECT_EQ(saved.accountID, visa);
    EXPECT_EQ(saved.memo, "nails");
    EXPECT_EQ(undo.undoActionName(), "New Transaction");

    // A blank payee keeps Save off, so Return does nothing; Escape leaves without a change.
    open(std::nullopt, visa);
    memo = find<QLineEdit>("memo");
    type(memo, QStringLiteral("x"));
    press(memo, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    press(memo, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(count(), 4u);
}

TEST_F(TransactionEditorTest, UnreadableAmountKeepsSaveDisabledAndSaysWhy)
{
    open(grocerID);
    auto* amount = find<AmountField>("amount");
    auto* save = editor->scaffold()->primaryButton();
    EXPECT_TRUE(save->isEnabled());
    type(amount, QStringLiteral("12x"));
    // Tab moves focus away, and commit() then makes the field take its text.
    press(find<QLineEdit>("memo"), Qt::Key_Tab);
    amount->commit();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(amount->text(), "12x");
    EXPECT_FALSE(amount->problem().isEmpty());
    press(find<QLineEdit>("memo"), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    // The refused save left the stored amount as it was.
    EXPECT_EQ(stored(grocerID)->amount, dec("-54.20"));

    // Emptied text brings the shown value back, and the draft follows what is shown.
    amount->selectAll();
    press(amount, Qt::Key_Backspace);
    // The signal is emitted directly, to finish editing without moving focus.
    amount->editingFinished();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(editor->draft().amount, amount->value());
    EXPECT_EQ(amount->value(), dec("54.20"));
}

TEST_F(TransactionEditorTest, ChangingTheDateKeepsTheTimeOfDay)
{
    open(grocerID);
    const Calendar calendar = clock.calendar();
    const DateComponents before = calendar.components(stored(grocerID)->date);
    // Only the day is picked; the comparison of components below shows the time survives the save.
    find<DateField>("date")->pickDay(QDate(2026, 2, 3));
    editor->scaffold()->primaryButton()->click();
    const DateComponents after = calendar.components(stored(grocerID)->date);
    EXPECT_EQ(std::tuple(after.year, after.month, after.day), std::tuple(2026, 2, 3));
    EXPECT_EQ(
        std::tuple(after.hour, after.minute, after.second), std::tuple(before.hour, before.minute, before.second));
}

TEST_F(TransactionEditorTest, TransferSavesCreateMoveAndRemoveTheMirror)
{
    // Create: a new transfer out of Chequing into Visa.
    open(std::nullopt, chequing);
    type(find<QLineEdit>("payee"), QStringLiteral("Pay card"));
    // Segment 2 is Transfer; the chain test names the kind picker's segments.
    find<SegmentedPicker>("kind")->pick(2);
    auto* target = find<AccountPicker>("transferAccount");
    EXPECT_TRUE(target->isVisible());
    for (const PickerEntry& entry : target->listed()) {
        EXPECT_NE(entry.id, chequing) << "the entry's own account is offered as the target";
    }
    type(find<AmountField>("amount"), QStringLiteral("75"));
    // Save stays off until a target account is chosen.
    EXPECT_FALSE(editor->scaffold()->primaryButton()->isEnabled());
    // Visa's index in the listed entries is found and picked.
    target->pick(
        static_cast<int>(std::find_if(target->listed().begin(), target->listed().end(), [&](const PickerEntry& e) {
            return e.id == visa;
        }) - target->listed().begin()));
    // The second direction segment titles the target "From Account", and the first switches it
    // back to "To Account".
    find<SegmentedPicker>("direction")->pick(1);
    EXPECT_EQ(target->title(), "From Account");
    find<SegmentedPicker>("direction")->pick(0);
    EXPECT_EQ(target->title(), "To Account");
    editor->scaffold()->primaryButton()->click();
    // After the save, the draft's id is the id of the created entry.
    const QUuid created = editor->draft().draft.id;
    ASSERT_NE(mirrorOf(created), nullptr);
    EXPECT_EQ(mirrorOf(created)->accountID, visa);
    // Money out of Chequing arrives in Visa as +75.
    EXPECT_EQ(mirrorOf(created)->amount, dec("75"));

    // Move: the existing transfer's other account becomes Visa.
    open(transferID);
    EXPECT_EQ(editor->draft().kind(), TransactionDraft::Kind::transfer);
    const QUuid oldMirror = mirrorOf(transferID)->id;
    target = find<AccountPicker>("transferAccount");
    for (int i = 0; i < target->listed().size(); ++i) {
        if (target->listed()[i].id == visa) {
            target->pick(i);
        }
    }
    editor->scaffold()->primaryButton()->click();
    EXPECT_EQ(mirrorOf(transferID)->accountID, visa);
    // The mirror keeps its id, so it was moved into Visa, not replaced.
    EXPECT_EQ(mirrorOf(transferID)->id, oldMirror);
    EXPECT_EQ(undo.undoActionName(), "Edit Transaction");

    // Remove: a payment has no mirror.
    const std::size_t before = count();
    open(transferID);
    // Segment 0 makes the entry a payment. Saving then deletes the mirror, so the count drops by
    // one, and keeps the -200 amount.
    find<SegmentedPicker>("kind")->pick(0);
    editor->scaffold()->primaryButton()->click();
    EXPECT_EQ(count(), before - 1);
    EXPECT_EQ(stored(oldMirror), nullptr);
    EXPECT_FALSE(stored(transferID)->transferAccountID.has_value());
    EXPECT_EQ(stored(transferID)->amount, dec("-200"));
}

TEST_F(TransactionEditorTest, DeleteRemovesBothLegsInOneUndoStep)
{
    const Library before = store->library();
    const std::size_t steps = undo.undoCount();
    // The mirror leg is opened; deleting it must also remove the Chequing leg it mirrors.
    open(mirrorOf(transferID)->id);
    QPushButton* destroy = editor->scaffold()->destructiveButton();
    ASSERT_NE(destroy, nullptr);
    EXPECT_EQ(destroy->text(), "Delete Transaction");
    destroy->click();
    // The first click only shows a confirmation; the named button inside it carries out the
    // delete.
    editor->scaffold()
        ->destructiveConfirmation()
        ->findChild<QPushButton*>(QStringLiteral("confirmDestructive"))
        ->click();
    // Both legs of the transfer are gone, leaving only Grocer.
    EXPECT_EQ(count(), 1u);
    EXPECT_EQ(undo.undoCount(), steps + 1);
    EXPECT_EQ(undo.undoActionName(), "Delete Transaction");
    undo.undo();
    // A single undo restores the whole library, equal to its state before.
    EXPECT_TRUE(store->library() == before);
}

TEST_F(TransactionEditorTest, SplitModeShowsTheLinesTotal)
{
    open(grocerID);
    find<QPushButton>("splitAcross")->click();
    auto* total = find<MoneyText>("splitsTotal");
    EXPECT_TRUE(total->isVisible());
    EXPECT_FALSE(find<AmountField>("amount")->isVisible());
    // The total shows the magnitude of the stored -54.20.
    EXPECT_EQ(total->amount(), dec("54.20"));
    // Settling lets the new lines be laid out and shown before they are looked up.
    settle();
    const QList<AmountField*> lines = shownNamed<AmountField>("lineAmount");
    ASSERT_EQ(lines.size(), 2);
    // The second line starts empty, so typing 10 raises the total from 54.20 to 64.20. Saved as a
    // payment, that becomes -64.20.
    type(lines[1], QStringLiteral("10"));
    EXPECT_EQ(total->amount(), dec("64.20"));
    editor->scaffold()->primaryButton()->click();
    EXPECT_EQ(stored(grocerID)->amount, dec("-64.20"));
    EXPECT_EQ(stored(grocerID)->splits.size(), 2);
}

// Space on "Split Across Categories…" hides the button; the caret goes on to the first new line,
// and Tab then walks that line.
TEST_F(TransactionEditorTest, SplittingPutsTheCaretOnTheFirstSplitLine)
{
    open(grocerID);
    // The key clicks go to the focused widget, so the window must be active first.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    find<QWidget>("category")->setFocus(Qt::TabFocusReason);
    // Tab from the category field lands on the split button, which the assertion confirms before
    // Space presses it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), find<QPushButton>("splitAcross"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
    const QList<QWidget*> categories = shownNamed("lineCategory");
    ASSERT_EQ(categories.size(), 2);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), categories.front())
        << "focus is on " << QApplication::focusWidget()->objectName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("lineMemo"));
}

TEST_F(TransactionEditorTest, TabFollowsTheFormInEachMode)
{
    // A widget's name in the chain: its own, else its row's and its title.
    const auto chain = [this] {
        QStringList names;
        // The walk starts at the kind picker's first button, the first stop of the form.
        auto* first = find<SegmentedPicker>("kind")->findChildren<QAbstractButton*>().front();
        for (QWidget* widget : FocusChain::walk(first)) {
            QString name = widget->objectName();
            // Segment buttons have no names, so they are named "picker/text", for example
            // "kind/Payment".
            if (auto* button = qobject_cast<QAbstractButton*>(widget); button && name.isEmpty()) {
                name = (button->parentWidget()->objectName().isEmpty() ? QString()
                                                                       : button->parentWidget()->objectName() + u'/')
                    + button->text();
            }
            names.append(name);
        }
        return names;
    };
    // A segmented picker is one stop, at its chosen segment.
    const QStringList top = {"account", "date", "payee"};
    const QStringList bottom = {"memo", "checkNumber", "tags", "status", "destructiveButton", "Cancel", "Save"};
    struct Case {
        const char* mode;
        QString kind;
        std::function<void()> open;
        QStringList middle;
    };
    // Split mode shows three lines, two from splitting and one added. Transfer mode replaces the
    // category and split button with the direction and the target account.
    const Case cases[] = {
        {"plain", "kind/Payment", [&] { open(grocerID); }, {"amount", "category", "splitAcross"}},
        {"split", "kind/Payment",
            [&] {
                open(grocerID);
                find<QPushButton>("splitAcross")->click();
                find<QPushButton>("addSplitLine")->click();
            },
            {"lineCategory", "lineMemo", "lineAmount", "removeSplitLine", "lineCategory", "lineMemo", "lineAmount",
                "removeSplitLine", "lineCategory", "lineMemo", "lineAmount", "removeSplitLine", "addSplitLine",
                "removeSplits"}},
        {"transfer", "kind/Transfer", [&] { open(transferID); }, {"amount", "direction/Money Out", "transferAccount"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        c.open();
        // Something to save, so Save is in the chain.
        type(find<QLineEdit>("memo"), QStringLiteral("x"));
        settle();
        // The names are compared as joined strings, so that a mismatch prints the whole chain.
        EXPECT_EQ(chain().join(u", "), (QStringList {c.kind} + top + c.middle + bottom).join(u", "));
    }
}

TEST_F(TransactionEditorTest, SectionsShareOneLabelColumn)
{
    open(grocerID);
    settle();
    const auto left = [this](const char* name) {
        QWidget* field = find(name);
        // Each field's left edge is taken in the editor's coordinates, so fields in different
        // sections can be compared.
        return field->mapTo(editor, QPoint(0, 0)).x();
    };
    EXPECT_EQ(left("payee"), left("category"));
    EXPECT_EQ(left("payee"), left("memo"));
    EXPECT_EQ(left("payee"), left("status"));
}

// A category and an account with very long names: every label of the form shows whole, and the
// long names are cut with "…" in the room they have, in the picker and in the subtitle.
TEST_F(TransactionEditorTest, LongNamesLeaveTheLabelsWhole)
{
    // The name is repeated five times so that it cannot fit anywhere on the sheet.
    const QString longName = QString(QStringLiteral("Household Repairs and Renovations ")).repeated(5).trimmed();
    store->mutate({}, [&](Library& library) {
        // Index 0 is Groceries, and account 0 is Chequing, which holds Grocer. Both names
        // therefore appear in the sheet that opens.
        library.categories.mutableAt(0).name = longName;
        library.accounts.mutableAt(0).name = longName;
    });
    open(grocerID);
    dialog->show();
    // A picker sized to its contents resizes itself a moment after its names change, and its
    // form lays it out again one turn later: wait for both, as a person sees the sheet.
    QTest::qWait(50);
    events::settle();
    // The checks below assume the editor's fixed width of 540.
    ASSERT_EQ(editor->width(), 540);
    for (auto* form : editor->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
            auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
            if (!label || !label->isVisible()) {
                continue;
            }
            SCOPED_TRACE(label->text().toStdString());
            // A label reads whole when its contents area is at least as wide as its text.
            EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()));
        }
    }
    auto* subtitle = editor->findChild<QLabel*>(QStringLiteral("sheetSubtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_TRUE(subtitle->text().endsWith(QStringLiteral("…"))) << subtitle->text().toStdString();
    EXPECT_LE(subtitle->fontMetrics().horizontalAdvance(subtitle->text()), subtitle->contentsRect().width());
    auto* category = find<QWidget>("category");
    // The category picker's right edge stays inside the editor, so the long name must be shortened
    // rather than widen the form.
    EXPECT_LE(category->mapTo(editor, QPoint(category->width(), 0)).x(), editor->width());
}
