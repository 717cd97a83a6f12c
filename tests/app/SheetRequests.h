#pragma once

#include "Activate.h"
#include "Settle.h"

#include "frame/ActiveSheet.h"
#include "frame/AppState.h"
#include "model/Library.h"
#include "money/EnumText.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"
#include "shell/TobaruApp.h"

#include <QDialog>
#include <QList>
#include <QStringList>

namespace tobaru
{

// Every kind of sheet the window can be asked for, each with what its editor needs from the
// sample library. No default: a new kind does not compile here until it is listed.
inline ActiveSheet sheetRequest(ActiveSheet::Kind kind, const Library& library)
{
    using Kind = ActiveSheet::Kind;
    const QUuid account = library.accounts.front().id;
    switch (kind) {
    case Kind::newAccount:
        return ActiveSheet::newAccount();
    case Kind::editAccount:
        return ActiveSheet::editAccount(account);
    case Kind::newTransaction:
        return ActiveSheet::newTransaction(account);
    case Kind::editTransaction:
        return ActiveSheet::editTransaction(library.transactions.front().id);
    case Kind::reconcile:
        return ActiveSheet::reconcile(account);
    case Kind::importReview:
        return ActiveSheet::importReview(ImportSession {});
    case Kind::quickenReview:
        return ActiveSheet::quickenReview(QuickenImportSession {});
    case Kind::scheduled:
        return ActiveSheet::scheduled(std::nullopt);
    case Kind::investment:
        return ActiveSheet::investment(std::nullopt, std::nullopt);
    case Kind::security:
        return ActiveSheet::security(std::nullopt);
    case Kind::updatePrices:
        return ActiveSheet::updatePrices();
    case Kind::goal:
        return ActiveSheet::goal(std::nullopt);
    case Kind::category:
        return ActiveSheet::category(std::nullopt, CategoryKind::expense);
    }
    return ActiveSheet::newAccount();
}

// A statement read for `accountID`: one purchase of 7 on `date` for each payee.
inline ImportSession statementOf(const QUuid& accountID, Instant date, const QStringList& payees)
{
    ImportSession statement;
    statement.fileName = QStringLiteral("statement.csv");
    statement.accountID = accountID;
    for (const QString& payee : payees) {
        ImportedTransaction line;
        line.id = QUuid::createUuid();
        line.date = date;
        line.payee = payee;
        line.amount = Decimal(-7);
        statement.items.append(line);
    }
    return statement;
}

// Opens `request` over the active main window and activates it; the sheet.
inline QDialog* openSheet(TobaruApp& app, const ActiveSheet& request)
{
    activate(*app.mainWindow());
    app.appState()->setSheet(request);
    events::settle();
    QDialog* sheet = app.mainWindow()->contentView()->sheetDialog();
    if (sheet) {
        activate(*sheet);
    }
    return sheet;
}

// One request of each kind.
inline QList<ActiveSheet> everySheet(const Library& library)
{
    QList<ActiveSheet> sheets;
    for (std::size_t i = 0; i < EnumInfo<ActiveSheet::Kind>::rawValues.size(); ++i) {
        sheets.append(sheetRequest(static_cast<ActiveSheet::Kind>(i), library));
    }
    return sheets;
}

} // namespace tobaru
