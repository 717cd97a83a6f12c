#pragma once

#include "money/Decimal.h"
#include "money/Instant.h"

#include <QString>
#include <QTypeInfo>
#include <QUuid>

#include <optional>

namespace tobaru
{

// One parsed line of a bank statement, as the statement-import merge reads it. Never stored
// in the library.
struct ImportedTransaction {
    // Fixed when the line is parsed; identifies the line in the import review only.
    QUuid id {};
    Instant date {};
    QString payee {};
    // Signed as in the library: above zero is money into the account.
    Decimal amount {};
    QString memo {};
    QString checkNumber {};
    // A category name, or "Parent:Child" as the statement gives it.
    std::optional<QString> categoryName {};
    // The statement's own identifier of the line, where the format has one.
    std::optional<QString> importID {};

    friend bool operator==(const ImportedTransaction&, const ImportedTransaction&) = default;
};

size_t qHash(const ImportedTransaction& line, size_t seed = 0);

} // namespace tobaru

// Statements run to hundreds of thousands of lines: let QList move them with memmove as it grows.
Q_DECLARE_TYPEINFO(tobaru::ImportedTransaction, Q_RELOCATABLE_TYPE);
