#pragma once

#include "Reconciliation.h"
#include "frame/ShellContext.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QTableView;

namespace tobaru
{

class AmountField;
class DateField;
class MoneyText;
class ReconcileTableModel;

// The sheet that reconciles one account against a statement: the statement date and ending
// balance, the entries to tick, the running figures and the finish, which is one undoable edit.
class ReconcileView : public QWidget
{
    Q_OBJECT
public:
    ReconcileView(const ShellContext& context, const QUuid& accountID, QWidget* parent = nullptr);
    ~ReconcileView() override;

    const Reconciliation& reconciliation() const { return m_reconciliation; }
    ReconcileTableModel* model() const { return m_model; }
    QPushButton* finishButton() const { return m_finish; }
    QTableView* table() const { return m_table; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Figure {
        QLabel* title = nullptr;
        MoneyText* amount = nullptr;
    };
    Figure makeFigure(const QString& title, QLayout* into);
    void relisted();
    void showFigures();
    void finish();

    ShellContext m_context;
    Reconciliation m_reconciliation;
    ReconcileTableModel* m_model = nullptr;
    DateField* m_date = nullptr;
    AmountField* m_balance = nullptr;
    QTableView* m_table = nullptr;
    Figure m_last;
    Figure m_cleared;
    Figure m_difference;
    QPushButton* m_markAll = nullptr;
    QPushButton* m_finish = nullptr;
};

} // namespace tobaru
