/*
 * Wipes memory with OPENSSL_cleanse. The Qt overloads touch only unshared buffers, sizing a
 * QString in bytes as size times sizeof(QChar).
 */
#include "Secrets.h"

#include <openssl/crypto.h>

namespace tobaru
{

void Secrets::wipe(void* data, std::size_t size)
{
    OPENSSL_cleanse(data, size);
}

void Secrets::wipe(QByteArray& bytes)
{
    if (bytes.isDetached()) {
        wipe(bytes.data(), static_cast<std::size_t>(bytes.size()));
    }
}

void Secrets::wipe(QString& text)
{
    if (text.isDetached()) {
        wipe(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    }
}

} // namespace tobaru
