#pragma once

#include <QString>

namespace tobaru
{

// Texts read from another program's files (statement payees, memos and categories; names and
// notes from the other program's store) are outside data: one huge text would otherwise cost
// seconds and hundreds of megabytes on every screen that shows it. Each is cut to `longest`
// characters, and the import says how many were.
class ImportedText
{
public:
    ImportedText() = delete;

    static constexpr qsizetype longest = 4096;

    // Cuts `text` to its first `maxLength` UTF-16 units, never between the halves of a
    // surrogate pair, into storage of its own size. Returns whether it was longer.
    static bool cut(QString& text, qsizetype maxLength = longest);
};

} // namespace tobaru
