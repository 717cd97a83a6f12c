/*
 * Hashes a session by its id, file name, items and account; the two counts are left out.
 */
#include "ImportSession.h"

#include "model/ModelHash.h"

namespace tobaru
{

size_t qHash(const ImportSession& session, size_t seed)
{
    return ModelHash(seed).add(session.id).add(session.fileName).add(session.items).add(session.accountID).result();
}

} // namespace tobaru
