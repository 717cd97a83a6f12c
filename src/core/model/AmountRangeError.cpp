/*
 * Gives the error its fixed English text, which message() returns as a QString.
 */
#include "model/AmountRangeError.h"

namespace tobaru
{

AmountRangeError::AmountRangeError()
    : std::runtime_error("An amount is outside the range Tobaru can store.")
{
}

} // namespace tobaru
