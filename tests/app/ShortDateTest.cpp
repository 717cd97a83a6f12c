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
    };
    // The locale's order and separators, the year in full, month and day in two digits.
    const Case cases[] = {
        {"en_US", u"12/13/2026"_s},
        {"en_GB", u"13/12/2026"_s},
        {"de_DE", u"13.12.2026"_s},
        {"fr_CA", u"2026-12-13"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const Formatting formatting {QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(ShortDate::text(day, toronto, formatting), c.text);
        // What the field writes it reads back as the same day.
        EXPECT_EQ(ShortDate::read(c.text, QDate(2000, 1, 1), formatting).day, QDate(2026, 12, 13));
    }

    // The field itself, in the user's locale, shows what a register row shows.
    DateField field(toronto);
    field.setValue(day);
    EXPECT_EQ(field.text(), ShortDate::text(day, toronto));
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
        }
    }
    QLocale::setDefault(saved);
}

// A date typed in any of the forms a person writes is read whole, in the locale's order; text
// that is no date, or names a day the calendar does not have, reads as none.
TEST(ShortDateTest, TypedDatesAreReadWholeInTheLocalesOrder)
{
    // Two-digit years fall from 1975 to 2074; a date without its year takes this one's.
    const QDate reference(2025, 12, 13);
    struct Case {
        const char* locale;
        QString text;
        std::optional<QDate> day;
    };
    const Case cases[] = {
        {"en_US", u"11/01/2026"_s, QDate(2026, 11, 1)},
        {"en_US", u"11/1/2026"_s, QDate(2026, 11, 1)},
        {"en_US", u" 11-1-2026 "_s, QDate(2026, 11, 1)},
        {"en_US", u"11.01.2026"_s, QDate(2026, 11, 1)},
        {"en_US", u"11/01/26"_s, QDate(2026, 11, 1)},
        {"en_US", u"11/01/75"_s, QDate(1975, 11, 1)},
        {"en_US", u"11/01/74"_s, QDate(2074, 11, 1)},
        {"en_US", u"11/1"_s, QDate(2025, 11, 1)},
        {"en_US", u"2026-11-01"_s, QDate(2026, 11, 1)},
        {"en_US", u"Nov 1, 2026"_s, QDate(2026, 11, 1)},
        {"en_US", u"1 november 2026"_s, QDate(2026, 11, 1)},
        {"en_US", u"02/29/2028"_s, QDate(2028, 2, 29)},
        {"en_US", u"\uFF11\uFF11/\uFF10\uFF11/\uFF12\uFF10\uFF12\uFF16"_s, QDate(2026, 11, 1)},
        {"en_US", u"02/29/2026"_s, std::nullopt},
        {"en_US", u"13/01/2026"_s, std::nullopt},
        {"en_US", u"11"_s, std::nullopt},
        {"en_US", u"11/01/202"_s, std::nullopt},
        {"en_US", u"11/01/20266"_s, std::nullopt},
        {"en_US", u"11/01/2026/5"_s, std::nullopt},
        {"en_US", u"11/01/2026x"_s, std::nullopt},
        {"en_US", u"Smarch 1, 2026"_s, std::nullopt},
        {"en_US", u"$11/01/2026"_s, std::nullopt},
        {"en_US", u""_s, std::nullopt},
        {"en_GB", u"01/11/2026"_s, QDate(2026, 11, 1)},
        {"en_GB", u"1/11/26"_s, QDate(2026, 11, 1)},
        {"en_GB", u"13/12"_s, QDate(2025, 12, 13)},
        {"de_DE", u"1.11.2026"_s, QDate(2026, 11, 1)},
        {"de_DE", u"1. November 2026"_s, QDate(2026, 11, 1)},
        {"fr_CA", u"2026-11-01"_s, QDate(2026, 11, 1)},
        {"fr_CA", u"26-11-01"_s, QDate(2026, 11, 1)},
        {"fr_CA", u"1 nov. 2026"_s, QDate(2026, 11, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text.toStdString());
        const Formatting formatting {QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(ShortDate::read(c.text, reference, formatting).day, c.day);
    }

    // The field's own text reads back as its day in every layout, and its parts are found.
    const Calendar toronto(QByteArrayLiteral("America/Toronto"));
    const Instant day = *toronto.date(2026, 11, 1, 9);
    for (const char* locale : {"en_US", "en_GB", "de_DE", "fr_CA", "ja_JP", "ko_KR", "bg_BG", "ar_EG", "hu_HU"}) {
        SCOPED_TRACE(locale);
        const Formatting formatting {QLocale(QString::fromLatin1(locale))};
        const QString text = ShortDate::text(day, toronto, formatting);
        const ShortDate::Reading reading = ShortDate::read(text, reference, formatting);
        EXPECT_EQ(reading.day, QDate(2026, 11, 1)) << text.toStdString();
        EXPECT_EQ(reading.sections.size(), 3);
    }
}
