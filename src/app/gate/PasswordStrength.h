#pragma once

#include <QString>
#include <QStringView>

namespace tobaru
{

// How hard a new password looks to guess, in five steps, for the meter under the new-password
// fields. It only advises: no screen refuses a password for its rating.
//
// Characters are what the user sees as one (extended grapheme clusters), so an accented letter
// typed as two code points, a flag or an emoji family each count once. The classes are
// lowercase letters, uppercase letters, numbers and everything that is neither a letter nor a
// number (punctuation, symbols, spaces, emoji). A letter without case, as in Chinese or Arabic,
// belongs to none of them.
struct PasswordStrength {
    // 0 for an empty password, else 1 to 4.
    int score = 0;
    // "Weak", "Fair", "Good" or "Strong"; empty for an empty password.
    QString label;

    static constexpr int maximumScore = 4;

    // Below 8 characters: weak. 8 to 11: fair with fewer than two classes, else good. 12 to 15:
    // good. 16 or more: strong.
    static PasswordStrength rate(QStringView password);

    friend bool operator==(const PasswordStrength&, const PasswordStrength&) = default;
};

} // namespace tobaru
