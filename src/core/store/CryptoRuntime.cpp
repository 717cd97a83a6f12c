#include "CryptoRuntime.h"

#include <openssl/crypto.h>

namespace tobaru
{

void CryptoRuntime::start()
{
    // Only the first initialisation chooses this; the system takes the memory back at exit.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

} // namespace tobaru
