#pragma once

#include "money/EnumText.h"

#include <QStringView>

#include <optional>

namespace tobaru
{

// The kinds of statement file Tobaru reads.
enum class ImportFormat { csv, qif, ofx };

template <> struct EnumInfo<ImportFormat> {
    static constexpr std::array<std::string_view, 3> rawValues = {"csv", "qif", "ofx"};
    static constexpr std::array<std::string_view, 3> titles = {"CSV", "QIF", "OFX"};
};

// The format of a file by its name's extension (without the dot), in any letter case: csv and
// txt, qif, and ofx with its qfx and qbo variants. Anything else has no format.
std::optional<ImportFormat> importFormat(QStringView fileExtension);

} // namespace tobaru
