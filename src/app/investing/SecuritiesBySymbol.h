#pragma once

#include "model/Security.h"

#include <QList>

namespace tobaru
{

struct Library;

// The library's securities as the investing sheets list them: by symbol in plain string order
// (case-sensitive, capitals before small letters), securities with equal symbols in library
// order.
class SecuritiesBySymbol
{
public:
    SecuritiesBySymbol() = delete;

    static QList<Security> of(const Library& library);
};

} // namespace tobaru
