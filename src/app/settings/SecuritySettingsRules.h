#pragma once

#include <QColor>
#include <QString>

namespace tobaru
{

class LibraryStore;

// What the Security tab shows, apart from its widgets: the encryption line, the footers and
// the screen lock's wording.
class SecuritySettingsRules
{
public:
    SecuritySettingsRules() = delete;

    struct Encryption {
        QString text;
        QString symbol;
        QColor color;
        friend bool operator==(const Encryption&, const Encryption&) = default;
    };

    // The password section acts only while the library is open.
    static bool isPasswordSectionEnabled(const LibraryStore& store);
    // "Off: no password" in orange, or "AES-256-GCM with your password", green while the
    // library is open; otherwise no colour, and the note draws its own secondary text, which
    // follows the scheme.
    static Encryption encryption(bool usesPassword, bool isOpen);
    static QString passwordFooter(bool usesPassword, bool isPasswordSaved);
    static QString screenLockTitle();
    static QString screenLockFooter();
};

} // namespace tobaru
