#pragma once

#include <QString>

#include <stdexcept>

namespace tobaru
{

// An amount outside the range a library file holds (LibraryJson::isStorable). The writer refuses
// to write one and the edits refuse to make one, so nothing is saved that can't be read back.
class AmountRangeError : public std::runtime_error
{
public:
    AmountRangeError();

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace tobaru
