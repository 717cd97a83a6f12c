#pragma once

#include "ReminderDraft.h"
#include "frame/ShellContext.h"

#include <QWidget>

#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace tobaru
{

class AccountPicker;
class AmountField;
class CategoryPicker;
class DateField;
class SheetScaffold;

// The reminder sheet: a bill, an income or a transfer, with its amount, account, category or
// account paid into, how often it repeats, its next and last dates and automatic entry.
class ScheduledEditor : public QWidget
{
    Q_OBJECT
public:
    using Kind = ReminderDraft::Kind;

    // The sheet for a reminder, or for a new one without an id.
    static std::unique_ptr<SheetScaffold> sheet(std::optional<QUuid> scheduledID, const ShellContext& context);

    ScheduledEditor(std::optional<QUuid> scheduledID, const ShellContext& context, QWidget* parent = nullptr);

    const ReminderDraft& draft() const { return m_draft; }
    // Takes in what is being typed (the amount commits when its field is left).
    void commitTyping();
    void save();
    void remove();

    QButtonGroup* kindButtons() const { return m_kindButtons; }
    QLineEdit* payeeField() const { return m_payee; }
    AmountField* amountField() const { return m_amount; }
    AccountPicker* accountPicker() const { return m_account; }
    QLabel* accountLabel() const { return m_accountLabel; }
    CategoryPicker* categoryPicker() const { return m_category; }
    AccountPicker* transferPicker() const { return m_transfer; }
    QComboBox* frequencyBox() const { return m_frequency; }
    DateField* nextDueField() const { return m_nextDue; }
    QCheckBox* endsBox() const { return m_ends; }
    DateField* endDateField() const { return m_endDate; }
    QCheckBox* autoEnterBox() const { return m_autoEnter; }
    QLineEdit* memoField() const { return m_memo; }
    bool isCategoryShown() const;
    bool isTransferShown() const;
    bool isEndDateShown() const;

signals:
    // The draft changed; canSave may have too.
    void edited();

private:
    void showDraft();
    void setKind(Kind kind);

    ShellContext m_context;
    ReminderDraft m_draft;
    QFormLayout* m_form = nullptr;
    QFormLayout* m_schedule = nullptr;
    QButtonGroup* m_kindButtons = nullptr;
    QLineEdit* m_payee = nullptr;
    AmountField* m_amount = nullptr;
    QLabel* m_accountLabel = nullptr;
    AccountPicker* m_account = nullptr;
    CategoryPicker* m_category = nullptr;
    AccountPicker* m_transfer = nullptr;
    QComboBox* m_frequency = nullptr;
    DateField* m_nextDue = nullptr;
    QCheckBox* m_ends = nullptr;
    DateField* m_endDate = nullptr;
    // The end date with its problem note: the row shown or hidden with "Ends".
    QWidget* m_endDateRow = nullptr;
    QCheckBox* m_autoEnter = nullptr;
    QLineEdit* m_memo = nullptr;
};

} // namespace tobaru
