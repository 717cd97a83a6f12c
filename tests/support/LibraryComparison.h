#pragma once

#include "model/Library.h"

namespace tobaru
{

// For comparing libraries made with fresh random ids (two runs of one generator, say): `other`
// with each entity's id replaced by the id of the entity at the same place in `reference`
// (split lines by their place in their entry), and every reference rewritten to match. Ids that
// name nothing in `other` stay as they are. Equal libraries apart from ids then compare equal.
Library withIdsOf(const Library& reference, const Library& other);

} // namespace tobaru
