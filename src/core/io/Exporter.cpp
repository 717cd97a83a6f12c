#include "Exporter.h"

namespace tobaru
{

QString Exporter::plain(const Decimal& amount)
{
    return amount.rounded(2, RoundingMode::plain).toQString();
}

} // namespace tobaru
