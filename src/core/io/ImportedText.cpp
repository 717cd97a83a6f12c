#include "ImportedText.h"

namespace tobaru
{

bool ImportedText::cut(QString& text, qsizetype maxLength)
{
    if (text.size() <= maxLength) {
        return false;
    }
    const qsizetype kept = maxLength > 0 && text.at(maxLength - 1).isHighSurrogate() ? maxLength - 1 : maxLength;
    // A copy rather than truncate(), which would keep the whole of the long text's storage.
    text = QString(text.constData(), kept);
    return true;
}

} // namespace tobaru
