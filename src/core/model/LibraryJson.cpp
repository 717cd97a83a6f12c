#include "model/LibraryJson.h"

namespace tobaru
{

} // namespace tobaru
