#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

// One line of a picker's list: a section heading, or a choice standing for an identifier
// (none: the "None" or "Uncategorized" choice).
struct PickerEntry {
    enum class Kind { heading, choice };

    Kind kind = Kind::choice;
    QString text;
    // A symbol name (see Icons); empty for none.
    QString symbolName;
    std::optional<QUuid> id;

    static PickerEntry heading(const QString& text) { return {Kind::heading, text, {}, std::nullopt}; }
    static PickerEntry choice(const QString& text, std::optional<QUuid> id, const QString& symbolName = {})
    {
        return {Kind::choice, text, symbolName, id};
    }

    friend bool operator==(const PickerEntry&, const PickerEntry&) = default;
};

} // namespace tobaru
