#pragma once

#include "TransactionDraft.h"
#include "frame/ShellContext.h"
#include "kit/Formatting.h"

#include <QWidget>

#include <optional>
#include <vector>

class QCompleter;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QStringListModel;
class QVBoxLayout;

namespace tobaru
{

class AccountPicker;
class AmountField;
class CategoryPicker;
class DateField;
class MoneyText;
class SegmentedPicker;
class SheetScaffold;

// The sheet that enters a new register entry or changes or deletes one: payment, deposit or
// transfer, optionally split across categories. Its controls bind to a TransactionDraft; only
// Save and a confirmed Delete Transaction touch the library, each as one undoable edit.
class TransactionEditor : public QWidget
{
    Q_OBJECT
public:
    TransactionEditor(const ShellContext& context, std::optional<QUuid> transactionID, std::optional<QUuid> accountID,
        QWidget* parent = nullptr);

    const TransactionDraft& draft() const { return m_draft; }
    SheetScaffold* scaffold() const { return m_scaffold; }

private:
    struct LineRow {
        QUuid id;
        QWidget* row = nullptr;
        CategoryPicker* category = nullptr;
        QLineEdit* memo = nullptr;
        AmountField* amount = nullptr;
        QWidget* remove = nullptr;
    };

    QWidget* makeForm();
    void buildLines();
    LineRow makeLine(const TransactionDraft::SplitDraft& line);
    // Binds an amount field to the entry's amount or a line's; unreadable text blocks Save.
    void bindAmount(AmountField* field, std::optional<QUuid> lineID);

    // Runs `edit` on the draft, then shows the result, whenever `sender` emits `signal`: only
    // signals of the user's own edits, never ones the form's filling from the draft emits.
    template <typename Sender, typename Signal, typename Edit> void bind(Sender* sender, Signal signal, Edit edit)
    {
        connect(sender, signal, this, std::move(edit));
        connect(sender, signal, this, &TransactionEditor::changed);
    }
    // Tab follows the form from top to bottom, split lines included, then the sheet's buttons.
    void orderFocus();
    void changed();
    void refresh();
    void updateSuggestions(const QString& text);
    bool eventFilter(QObject* watched, QEvent* event) override;

    void stopFollowingTheLibrary();
    void save();
    void deleteTransaction();

    ShellContext m_context;
    TransactionDraft m_draft;
    Formatting m_formatting;
    bool m_syncing = false;

    SheetScaffold* m_scaffold = nullptr;
    SegmentedPicker* m_kind = nullptr;
    AccountPicker* m_account = nullptr;
    DateField* m_date = nullptr;
    QLineEdit* m_payee = nullptr;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_suggestions = nullptr;
    AmountField* m_amount = nullptr;
    // The amount field and its problem, hidden while the lines give the amount.
    QWidget* m_amountBox = nullptr;
    MoneyText* m_total = nullptr;

    QFormLayout* m_details = nullptr;
    SegmentedPicker* m_direction = nullptr;
    AccountPicker* m_transferAccount = nullptr;
    CategoryPicker* m_category = nullptr;
    QPushButton* m_split = nullptr;
    QWidget* m_linesBox = nullptr;
    QVBoxLayout* m_lines = nullptr;
    std::vector<LineRow> m_lineRows;
    QPushButton* m_addLine = nullptr;
    QPushButton* m_removeSplits = nullptr;

    QLineEdit* m_memo = nullptr;
    QLineEdit* m_checkNumber = nullptr;
    QLineEdit* m_tags = nullptr;
    QComboBox* m_status = nullptr;
};

} // namespace tobaru
