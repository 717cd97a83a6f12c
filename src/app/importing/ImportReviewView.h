#pragma once

#include "frame/ImportSession.h"
#include "frame/ShellContext.h"
#include "importing/ImportReview.h"

#include <QWidget>

#include <memory>

class QTableView;

namespace tobaru
{

class AccountPicker;
class ImportReviewModel;
class SheetScaffold;

// The review sheet of a parsed statement: the account to import into, the lines with their
// duplicate marks and tick boxes, and "Import n", which adds the ticked lines in one undo step.
class ImportReviewView : public QWidget
{
    Q_OBJECT
public:
    ImportReviewView(ImportSession session, const ShellContext& context, QWidget* parent = nullptr);
    ~ImportReviewView() override;

    // The whole sheet: this view inside the shared sheet frame.
    static std::unique_ptr<SheetScaffold> makeSheet(ImportSession session, const ShellContext& context);

    AccountPicker* accountPicker() const { return m_picker; }
    ImportReviewModel* model() const { return m_model; }

    // The scaffold's primary action.
    void importLines();

private:
    void attach(SheetScaffold* scaffold);
    void libraryChanged();
    void showCounts();

    ShellContext m_context;
    ImportReview m_review;
    AccountPicker* m_picker = nullptr;
    QTableView* m_table = nullptr;
    ImportReviewModel* m_model = nullptr;
    SheetScaffold* m_scaffold = nullptr;
};

} // namespace tobaru
