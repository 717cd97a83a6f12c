/*
 * Maps a file extension, given without its dot, to the statement format read for it.
 */
#include "ImportFormat.h"

namespace tobaru
{

std::optional<ImportFormat> importFormat(QStringView fileExtension)
{
    // Lowered once, so "QIF", "Qif" and "qif" all match.
    const QString extension = fileExtension.toString().toLower();
    if (extension == u"csv" || extension == u"txt") {
        return ImportFormat::csv;
    }
    if (extension == u"qif") {
        return ImportFormat::qif;
    }
    if (extension == u"ofx" || extension == u"qfx" || extension == u"qbo") {
        return ImportFormat::ofx;
    }
    return std::nullopt;
}

} // namespace tobaru
