#pragma once

#include "frame/ShellContext.h"
#include "importing/QuickenImportReview.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tobaru
{

// The review sheet of the other program's data: what was found, the imported accounts with
// their balances, notes, and the choice between adding to the current data and replacing it.
class QuickenImportReviewView : public QWidget
{
    Q_OBJECT
public:
    QuickenImportReviewView(QuickenImportSession session, const ShellContext& context, QWidget* parent = nullptr);

    bool replacing() const;
    void setReplacing(bool replacing);
    QPushButton* primaryButton() const { return m_primary; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* footerLabel() const { return m_footer; }
    const QuickenImportReview& review() const { return m_review; }

    // The main button: applies the import once and closes the sheet.
    void importNow();

private:
    QWidget* buildFound();
    QWidget* buildAccounts();
    QWidget* buildNotes();
    QWidget* buildChoice();
    void choiceChanged();

    QuickenImportReview m_review;
    ShellContext m_context;
    QRadioButton* m_add = nullptr;
    QRadioButton* m_replace = nullptr;
    QLabel* m_footer = nullptr;
    QPushButton* m_primary = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace tobaru
