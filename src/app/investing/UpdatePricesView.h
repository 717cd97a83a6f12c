#pragma once

#include "UpdatePricesDraft.h"
#include "frame/ShellContext.h"
#include "kit/Formatting.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tobaru
{

class AmountField;
class DateField;
class ProblemLabel;
class SheetScaffold;

// The sheet for the closing prices of several securities on one date: every security with its
// current price; Update records a dated price for each field the user edited, all in one
// undoable step.
class UpdatePricesView : public QWidget
{
    Q_OBJECT
public:
    explicit UpdatePricesView(const ShellContext& context, QWidget* parent = nullptr);

    const UpdatePricesDraft& draft() const { return m_draft; }
    SheetScaffold* scaffold() const { return m_scaffold; }
    // The price field of a security; none for one not listed.
    AmountField* field(const QUuid& securityID) const { return m_fields.value(securityID); }
    DateField* dateField() const { return m_date; }

private:
    QWidget* makeForm();
    // The note under a security's price saying why its text is not a number.
    void showProblemNote(const QUuid& id);
    void changed();
    void update();

    ShellContext m_context;
    UpdatePricesDraft m_draft;
    Formatting m_formatting;
    SheetScaffold* m_scaffold = nullptr;
    DateField* m_date = nullptr;
    QHash<QUuid, AmountField*> m_fields;
    // Each security's price column: its field, then the notes under it once made.
    QHash<QUuid, QVBoxLayout*> m_columns;
    QHash<QUuid, QLabel*> m_problems;
    QHash<QUuid, ProblemLabel*> m_rules;
};

} // namespace tobaru
