#include "FileActions.h"

#include "frame/AppState.h"
#include "importing/QuickenImportAction.h"

#include <QApplication>

namespace tobaru
{

namespace
{

// Until the file panels arrive, a command says so instead of doing nothing.
void notAvailable(const ShellContext& context, const QString& command)
{
    context.appState->setAlertMessage(QStringLiteral("“%1” is not available in this version yet.").arg(command));
}

} // namespace

void FileActions::importTransactions(const ShellContext& context)
{
    notAvailable(context, QStringLiteral("Import Transactions…"));
}

void FileActions::importQuickenData(const ShellContext& context)
{
    QuickenImportAction::start(context, QApplication::activeWindow());
}

void FileActions::exportTransactionsCSV(const ShellContext& context)
{
    notAvailable(context, QStringLiteral("All Transactions as CSV…"));
}

void FileActions::exportQIF(const ShellContext& context)
{
    notAvailable(context, QStringLiteral("Current Account as QIF…"));
}

} // namespace tobaru
