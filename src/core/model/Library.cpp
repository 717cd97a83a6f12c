#include "model/Library.h"

#include <QLocale>

#include <algorithm>

namespace tobaru
{

namespace
{

// A region subtag: two letters ("CA") or three digits ("419").
bool isRegion(QStringView part)
{
    const auto all = [part](auto test) { return std::all_of(part.begin(), part.end(), test); };
    return (part.size() == 2 && all([](QChar c) { return c.isLetter() && c.unicode() < 128; }))
        || (part.size() == 3 && all([](QChar c) { return c >= u'0' && c <= u'9'; }));
}

} // namespace

QString Library::defaultCurrencyCode(QStringView localeName)
{
    const QString fallback = QStringLiteral("CAD");
    // "language[_REGION][.codeset][@modifier]" as the system names it, or a tag ("fr-CA").
    QStringView name = localeName;
    for (const QChar end : {u'.', u'@'}) {
        if (const qsizetype at = name.indexOf(end); at >= 0) {
            name = name.first(at);
        }
    }
    // Without a region Qt would guess one from the language ("en" as the United States), and
    // a guessed currency is worse than the default.
    bool hasRegion = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == u'-' || name[i] == u'_') {
            hasRegion = hasRegion || (start > 0 && isRegion(name.sliced(start, i - start)));
            start = i + 1;
        }
    }
    if (!hasRegion) {
        return fallback;
    }
    const QLocale locale(name.toString());
    const QString code = locale.language() == QLocale::C ? QString() : locale.currencySymbol(QLocale::CurrencyIsoCode);
    return code.isEmpty() ? fallback : code;
}

} // namespace tobaru
