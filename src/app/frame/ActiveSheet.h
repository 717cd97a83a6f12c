#pragma once

#include "frame/ImportSession.h"
#include "frame/QuickenImportSession.h"
#include "model/CategoryKind.h"
#include "money/EnumText.h"

#include <QUuid>

#include <optional>

namespace tobaru
{

// The editor sheet open over the main window, with the arguments its editor needs. Made only
// through the named constructors, so fields a case does not use keep their defaults and two
// requests are equal exactly when they ask for the same sheet.
struct ActiveSheet {
    enum class Kind {
        newAccount,
        editAccount,
        newTransaction,
        editTransaction,
        reconcile,
        importReview,
        quickenReview,
        scheduled,
        investment,
        security,
        updatePrices,
        goal,
        category,
    };

    Kind kind = Kind::newAccount;
    // The edited entity: the account (editAccount, reconcile), transaction, reminder,
    // security, goal or category; absent for a new one.
    std::optional<QUuid> id;
    // The starting account of newTransaction and investment.
    std::optional<QUuid> accountID;
    // The investment transaction of investment.
    std::optional<QUuid> transactionID;
    CategoryKind categoryKind = CategoryKind::expense;
    std::optional<ImportSession> importSession;
    std::optional<QuickenImportSession> quickenSession;

    static ActiveSheet newAccount() { return ActiveSheet {}; }
    static ActiveSheet editAccount(const QUuid& accountID) { return with(Kind::editAccount, accountID); }
    static ActiveSheet newTransaction(std::optional<QUuid> accountID);
    static ActiveSheet editTransaction(const QUuid& transactionID)
    {
        return with(Kind::editTransaction, transactionID);
    }
    static ActiveSheet reconcile(const QUuid& accountID) { return with(Kind::reconcile, accountID); }
    static ActiveSheet importReview(ImportSession session);
    static ActiveSheet quickenReview(QuickenImportSession session);
    static ActiveSheet scheduled(std::optional<QUuid> scheduledID) { return with(Kind::scheduled, scheduledID); }
    static ActiveSheet investment(std::optional<QUuid> accountID, std::optional<QUuid> transactionID);
    static ActiveSheet security(std::optional<QUuid> securityID) { return with(Kind::security, securityID); }
    static ActiveSheet updatePrices() { return with(Kind::updatePrices, std::nullopt); }
    static ActiveSheet goal(std::optional<QUuid> goalID) { return with(Kind::goal, goalID); }
    static ActiveSheet category(std::optional<QUuid> categoryID, CategoryKind kind);

    friend bool operator==(const ActiveSheet&, const ActiveSheet&) = default;

private:
    static ActiveSheet with(Kind kind, std::optional<QUuid> id)
    {
        ActiveSheet sheet;
        sheet.kind = kind;
        sheet.id = id;
        return sheet;
    }
};

size_t qHash(const ActiveSheet& sheet, size_t seed = 0);

template <> struct EnumInfo<ActiveSheet::Kind> {
    static constexpr std::array<std::string_view, 13> rawValues
        = {"newAccount", "editAccount", "newTransaction", "editTransaction", "reconcile", "importReview",
            "quickenReview", "scheduled", "investment", "security", "updatePrices", "goal", "category"};
    static constexpr std::array<std::string_view, 13> titles = {"New Account", "Edit Account", "New Transaction",
        "Edit Transaction", "Reconcile", "Import Transactions", "Import Quicken Data", "Reminder",
        "Investment Transaction", "Security", "Update Prices", "Savings Goal", "Category"};
};

} // namespace tobaru
