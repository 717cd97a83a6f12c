#include "kit/ShortDate.h"
#include "kit/DateField.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace tobaru;
using namespace Qt::StringLiterals;

TEST(ShortDateTest, OneLayoutPerLocaleInTablesAndDateFields)
{
    const Calendar toronto(QByteArrayLiteral("America/Toronto"));
    const Instant day = *toronto.date(2026, 12, 13, 23, 30);
    struct Case {
        const char* locale;
        QString text;
        QString editFormat;
    };
    // The locale's order and separators, the year in full, month and day in two digits.
    const Case cases[] = {
        {"en_US", u"12/13/2026"_s, u"MM/dd/yyyy"_s},
        {"en_GB", u"13/12/2026"_s, u"dd/MM/yyyy"_s},
        {"de_DE", u"13.12.2026"_s, u"dd.MM.yyyy"_s},
        {"fr_CA", u"2026-12-13"_s, u"yyyy-MM-dd"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const Formatting formatting {QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(ShortDate::text(day, toronto, formatting), c.text);
        EXPECT_EQ(ShortDate::editFormat(formatting), c.editFormat);
        // A date field laid out so reads the day as the table writes it.
        EXPECT_EQ(QDate(2026, 12, 13).toString(c.editFormat), c.text);
    }

    // The field itself, in the user's locale, shows what a register row shows.
    DateField field(toronto);
    field.setValue(day);
    EXPECT_EQ(field.text(), ShortDate::text(day, toronto));
}

TEST(ShortDateTest, IcuPatternsBecomeQtDisplayFormats)
{
    struct Case {
        QString icu;
        QString qt;
    };
    const Case cases[] = {
        {u"M/d/y"_s, u"M/d/yyyy"_s},
        {u"yy/MM/dd"_s, u"yy/MM/dd"_s},
        {u"d 'de' MMMM 'de' y"_s, u"d 'de' MMMM 'de' yyyy"_s},
        {u"EEE, MMM d, y"_s, u"ddd, MMM d, yyyy"_s},
        {u"G y-MM-dd"_s, u"yyyy-MM-dd"_s},
        {u"y. MM. dd."_s, u"yyyy. MM. dd."_s},
        {u"dd.MM.y 'г'."_s, u"dd.MM.yyyy 'г'."_s},
        {u"'it''s' y"_s, u"'it''s' yyyy"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icu.toStdString());
        EXPECT_EQ(ShortDate::editFormat(QStringView(c.icu)), c.qt);
    }
}

TEST(ShortDateTest, KeptLayoutsFollowTheLocaleInUse)
{
    const Calendar utc = Calendar::utc();
    const Instant day = *utc.date(2026, 12, 13, 12, 0);
    const QLocale saved;
    struct Case {
        const char* locale;
        QString text;
    };
    const Case cases[] = {
        {"en_US", u"12/13/2026"_s},
        {"de_DE", u"13.12.2026"_s},
        {"fr_CA", u"2026-12-13"_s},
        {"en_GB", u"13/12/2026"_s},
    };
    // Twice round: the second time every locale's layout is one already kept, and each must
    // still be its own after the default locale changed under it.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.locale) + " round " + std::to_string(round));
            QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
            EXPECT_EQ(ShortDate::text(day, utc), c.text);
            EXPECT_EQ(ShortDate::text(day, utc, Formatting(QLocale(QStringLiteral("de_DE")))), u"13.12.2026"_s);
            EXPECT_EQ(QDate(2026, 12, 13).toString(ShortDate::editFormat()), c.text);
        }
    }
    QLocale::setDefault(saved);
}
