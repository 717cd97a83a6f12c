/*
 * Fills a buffer from RAND_bytes in chunks of at most INT_MAX bytes, since it takes an int count.
 * An empty buffer succeeds at once.
 */
#include "SecureRandom.h"

#include <openssl/rand.h>

#include <climits>

namespace tobaru
{

bool SecureRandom::fill(std::span<std::uint8_t> out)
{
    while (!out.empty()) {
        const int n = out.size() > INT_MAX ? INT_MAX : static_cast<int>(out.size());
        if (RAND_bytes(out.data(), n) != 1) {
            return false;
        }
        out = out.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace tobaru
