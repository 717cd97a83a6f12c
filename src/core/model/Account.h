#pragma once

#include "model/AccountType.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

// One place where money or value is held or owed. Amounts follow the one sign convention:
// above zero is money held, below zero money owed (a card 642.18 in debt opens at -642.18).
struct Account {
    QUuid id {};
    QString name {};
    AccountType type = AccountType::chequing;
    QString institution {};
    Decimal openingBalance {};
    Instant openingDate {};
    // A closed account keeps its transactions but leaves the open-account lists and net worth.
    bool isClosed = false;
    std::optional<Decimal> creditLimit {};
    std::optional<Decimal> lowBalanceAlert {};
    // In percent: 19.99 means 19.99 %.
    std::optional<Decimal> interestRate {};
    QString notes {};

    friend bool operator==(const Account&, const Account&) = default;
};

size_t qHash(const Account& account, size_t seed = 0);

} // namespace tobaru
