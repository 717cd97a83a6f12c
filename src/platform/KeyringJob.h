#pragma once

#include "store/LibraryCryptoError.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tobaru
{

// Runs QtKeychain jobs to completion for the keyring stores. QtKeychain works asynchronously, so
// each call waits in a local event loop (user input held back meanwhile); call it from a thread
// with a Qt event dispatcher, the GUI thread in the app. Its insecure plain-file fallback stays
// off: without a keyring nothing is stored anywhere.
class KeyringJob
{
public:
    static constexpr auto applicationId = "org.tobaru.Tobaru";

    // The item's bytes, or none when there is no item. Throws LibraryCryptoError (keychain).
    static std::optional<QByteArray> read(const QString& service, const QString& account);
    static void writeText(const QString& service, const QString& account, const QString& text);
    static void writeBinary(const QString& service, const QString& account, const QByteArray& data);
    // A missing item is no error.
    static void remove(const QString& service, const QString& account);
};

} // namespace tobaru
