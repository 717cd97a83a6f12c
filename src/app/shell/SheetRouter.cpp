/*
 * Maps each ActiveSheet kind to the widget that edits it, passing the sheet's ids, sessions and
 * the shared context. A kind that no case matches gets a scaffold whose Save is disabled, so only
 * Cancel closes it.
 */
#include "SheetRouter.h"

#include "accounts/AccountEditor.h"
#include "frame/PlaceholderScreen.h"
#include "frame/SheetScaffold.h"
#include "importing/ImportReviewView.h"
#include "importing/QuickenImportReviewView.h"
#include "investing/InvestmentTransactionEditor.h"
#include "investing/SecurityEditor.h"
#include "investing/UpdatePricesView.h"
#include "planning/CategoryEditor.h"
#include "planning/GoalEditor.h"
#include "planning/ScheduledEditor.h"
#include "reconcile/ReconcileView.h"
#include "transactions/TransactionEditor.h"

namespace tobaru
{

namespace
{

// A sheet whose editor is not built yet: its title, a note, and only Cancel to leave it.
std::unique_ptr<QWidget> placeholder(const ActiveSheet& sheet)
{
    auto* note = new PlaceholderScreen(
        SheetRouter::title(sheet), QString(), QStringLiteral("This editor is not available in this version yet."));
    note->setMinimumHeight(160);
    SheetScaffold::Options options;
    options.title = SheetRouter::title(sheet);
    options.primaryTitle = QStringLiteral("Save");
    // Save stays disabled, which leaves Cancel as the only way out of the sheet.
    options.canSave = false;
    options.width = 480;
    return std::make_unique<SheetScaffold>(std::move(options), note);
}

} // namespace

QString SheetRouter::title(const ActiveSheet& sheet)
{
    return tobaru::title(sheet.kind);
}

std::unique_ptr<QWidget> SheetRouter::makeEditor(const ActiveSheet& sheet, const ShellContext& context)
{
    using Kind = ActiveSheet::Kind;
    // The kind picks the editor, and each case reads only the optional fields its editor needs.
    switch (sheet.kind) {
    case Kind::quickenReview:
        return std::make_unique<QuickenImportReviewView>(
            sheet.quickenSession.value_or(QuickenImportSession {}), context);
    case Kind::importReview:
        return ImportReviewView::makeSheet(sheet.importSession.value_or(ImportSession {}), context);
    case Kind::newAccount:
        // New and edit use the same editor; the only difference is whether an id is passed.
        return std::make_unique<AccountEditor>(std::nullopt, context);
    case Kind::editAccount:
        return std::make_unique<AccountEditor>(sheet.id, context);
    case Kind::newTransaction:
        return std::make_unique<TransactionEditor>(context, std::nullopt, sheet.accountID);
    case Kind::editTransaction:
        return std::make_unique<TransactionEditor>(context, sheet.id, std::nullopt);
    case Kind::reconcile:
        // A reconcile sheet without an id gets a null QUuid.
        return std::make_unique<ReconcileView>(context, sheet.id.value_or(QUuid()));
    case Kind::scheduled:
        return ScheduledEditor::sheet(sheet.id, context);
    case Kind::investment:
        // Investment editors take the account and transaction ids rather than the generic id.
        return std::make_unique<InvestmentTransactionEditor>(sheet.accountID, sheet.transactionID, context);
    case Kind::security:
        return std::make_unique<SecurityEditor>(sheet.id, context);
    case Kind::updatePrices:
        return std::make_unique<UpdatePricesView>(context);
    case Kind::goal:
        return std::make_unique<GoalEditor>(sheet.id, context);
    case Kind::category:
        return std::make_unique<CategoryEditor>(sheet.id, sheet.categoryKind, context);
    }
    // Reached only when the kind matches none of the cases above.
    return placeholder(sheet);
}

} // namespace tobaru
