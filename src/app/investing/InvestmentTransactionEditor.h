#pragma once

#include "InvestmentTransactionDraft.h"
#include "frame/ShellContext.h"
#include "kit/Formatting.h"

#include <QWidget>

#include <array>
#include <optional>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace tobaru
{

class AccountPicker;
class ActivitySecurityPicker;
class AmountField;
class DateField;
class MoneyText;
class ProblemLabel;
class SheetScaffold;

// The sheet that records one investment activity (a buy, a sale, a dividend, interest, a
// reinvested dividend, shares added or removed) or changes or deletes one. Its controls bind
// to an InvestmentTransactionDraft; only Save and a confirmed Delete Activity touch the
// library, each as one undoable edit. An entry that no longer exists closes the sheet with a
// short alert.
class InvestmentTransactionEditor : public QWidget
{
    Q_OBJECT
public:
    InvestmentTransactionEditor(std::optional<QUuid> accountID, std::optional<QUuid> transactionID,
        const ShellContext& context, QWidget* parent = nullptr);

    const InvestmentTransactionDraft& draft() const { return m_draft; }
    SheetScaffold* scaffold() const { return m_scaffold; }

private:
    using Field = InvestmentTransactionDraft::Field;
    static constexpr std::size_t fieldCount = 4;

    QWidget* makeForm();
    AmountField* numberRow(QFormLayout* rows, Field field, const QString& title, const char* name);
    void changed();
    void refresh();
    void stopFollowingTheLibrary();
    void save();
    void remove();

    ShellContext m_context;
    InvestmentTransactionDraft m_draft;
    Formatting m_formatting;
    bool m_syncing = false;

    SheetScaffold* m_scaffold = nullptr;
    QComboBox* m_action = nullptr;
    AccountPicker* m_account = nullptr;
    ActivitySecurityPicker* m_security = nullptr;
    DateField* m_date = nullptr;
    QFormLayout* m_numbers = nullptr;
    // By Field: the field, the row that holds it with its notes, and the rule note.
    std::array<AmountField*, fieldCount> m_fields {};
    std::array<QWidget*, fieldCount> m_rows {};
    std::array<ProblemLabel*, fieldCount> m_rules {};
    MoneyText* m_total = nullptr;
    QWidget* m_totalRow = nullptr;
    ProblemLabel* m_totalRule = nullptr;
    QLineEdit* m_memo = nullptr;
};

} // namespace tobaru
