#pragma once

#include "frame/ShellContext.h"

namespace tobaru
{

// The panel-driven file commands of the File menu: statement import, exports and the other
// program's import. Each runs its own panels and reports its own problems through the window's
// alert. Backup and restore are BackupActions.
class FileActions
{
public:
    FileActions() = delete;

    static void importTransactions(const ShellContext& context);
    static void importQuickenData(const ShellContext& context);
    static void exportTransactionsCSV(const ShellContext& context);
    static void exportQIF(const ShellContext& context);
};

} // namespace tobaru
