#pragma once

#include "accounts/AccountDraft.h"
#include "frame/ShellContext.h"
#include "money/Calendar.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tobaru
{

class AmountField;
class DateField;
class SheetScaffold;

// The sheet that creates an account (no id), or edits or deletes one. The form follows the
// account's type at once: rows a type does not use are hidden, never reset.
class AccountEditor : public QWidget
{
    Q_OBJECT
public:
    AccountEditor(std::optional<QUuid> accountID, ShellContext context, QWidget* parent = nullptr);

    const AccountDraft& draft() const { return m_draft; }
    SheetScaffold* scaffold() const { return m_scaffold; }

    QLineEdit* nameField() const { return m_name; }
    QComboBox* typePicker() const { return m_type; }
    QLineEdit* institutionField() const { return m_institution; }
    AmountField* openingField() const { return m_opening; }
    DateField* openingDatePicker() const { return m_openingDate; }
    QLabel* liabilityHint() const { return m_hint; }
    AmountField* creditLimitField() const { return m_creditLimit; }
    AmountField* interestRateField() const { return m_interestRate; }
    QCheckBox* lowBalanceSwitch() const { return m_lowBalanceSwitch; }
    AmountField* lowBalanceField() const { return m_lowBalance; }
    QCheckBox* closedSwitch() const { return m_closed; }
    QPlainTextEdit* notesField() const { return m_notes; }

    // The form position of an account type; -1 for none.
    int typeEntry(AccountType type) const;

private:
    QWidget* makeForm();
    // An amount field bound to `value` with the row that says why its text is not taken.
    AmountField* addAmountRow(
        QFormLayout* form, const QString& title, AccountDraft::Amount which, Decimal& value, QList<QWidget*>& row);
    void showType();
    void updateCanSave();

    ShellContext m_context;
    Calendar m_calendar;
    AccountDraft m_draft;
    SheetScaffold* m_scaffold = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_institution = nullptr;
    AmountField* m_opening = nullptr;
    QLabel* m_openingLabel = nullptr;
    DateField* m_openingDate = nullptr;
    QLabel* m_hint = nullptr;
    AmountField* m_creditLimit = nullptr;
    AmountField* m_interestRate = nullptr;
    QCheckBox* m_lowBalanceSwitch = nullptr;
    AmountField* m_lowBalance = nullptr;
    QCheckBox* m_closed = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    // The widgets of each type-dependent row, shown or hidden together.
    QList<QWidget*> m_creditLimitRow;
    QList<QWidget*> m_interestRateRow;
    QList<QWidget*> m_lowBalanceSwitchRow;
    QList<QWidget*> m_lowBalanceRow;
};

} // namespace tobaru
