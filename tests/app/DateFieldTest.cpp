#include "kit/DateField.h"

#include <gtest/gtest.h>

using namespace tobaru;

TEST(DateFieldTest, PickingADayKeepsTheTimeOfDay)
{
    const Calendar toronto(QByteArrayLiteral("America/Toronto"));
    struct Case {
        const char* name;
        Instant from;
        QDate day;
        std::optional<Instant> to;
    };
    const Instant afternoon = *toronto.date(2024, 3, 5, 14, 7, 9);
    const std::vector<Case> cases = {
        {"across the change to summer time", afternoon, QDate(2024, 3, 20), toronto.date(2024, 3, 20, 14, 7, 9)},
        {"same day, fraction of a second kept", afternoon.addingMicroseconds(250'000), QDate(2024, 3, 5),
            afternoon.addingMicroseconds(250'000)},
        // 2:30 does not exist on 10 March 2024 in Toronto; it moves forward by the gap.
        {"into the skipped hour", *toronto.date(2024, 3, 9, 2, 30), QDate(2024, 3, 10),
            toronto.date(2024, 3, 10, 3, 30)},
        {"no day", afternoon, QDate(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DateField::onDay(c.from, c.day, toronto), c.to);
    }

    DateField field(toronto);
    field.setValue(afternoon);
    std::optional<Instant> reported;
    QObject::connect(&field, &DateField::valueEdited, [&](Instant value) { reported = value; });
    field.setValue(*toronto.date(2024, 4, 1, 8));
    EXPECT_FALSE(reported.has_value()) << "showing a value reported it";
    field.setDate(QDate(2024, 4, 2));
    EXPECT_EQ(reported, toronto.date(2024, 4, 2, 8));
    EXPECT_EQ(field.value(), toronto.date(2024, 4, 2, 8));
}
