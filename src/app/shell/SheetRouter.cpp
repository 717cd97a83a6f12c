#include "SheetRouter.h"

#include "accounts/AccountEditor.h"
#include "frame/PlaceholderScreen.h"
#include "frame/SheetScaffold.h"
#include "importing/ImportReviewView.h"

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
    switch (sheet.kind) {
    case Kind::importReview:
        return ImportReviewView::makeSheet(sheet.importSession.value_or(ImportSession {}), context);
    case Kind::newAccount:
        return std::make_unique<AccountEditor>(std::nullopt, context);
    case Kind::editAccount:
        return std::make_unique<AccountEditor>(sheet.id, context);
    case Kind::newTransaction: // TransactionEditor(transactionID: none, accountID: sheet.accountID)
    case Kind::editTransaction: // TransactionEditor(transactionID: sheet.id, accountID: none)
    case Kind::reconcile: // ReconcileView(accountID: sheet.id)
    case Kind::quickenReview: // QuickenImportReviewView(session: *sheet.quickenSession)
    case Kind::scheduled: // ScheduledEditor(scheduledID: sheet.id)
    case Kind::investment: // InvestmentTransactionEditor(accountID, transactionID)
    case Kind::security: // SecurityEditor(securityID: sheet.id)
    case Kind::updatePrices: // UpdatePricesView()
    case Kind::goal: // GoalEditor(goalID: sheet.id)
    case Kind::category: // CategoryEditor(categoryID: sheet.id, kind: sheet.categoryKind)
        return placeholder(sheet);
    }
    return placeholder(sheet);
}

} // namespace tobaru
