#include "model/UuidTextOrder.h"

#include <gtest/gtest.h>

#include <QString>

#include <array>

using namespace tobaru;

// The field-by-field order must be the order of the text, also where a field's top bit is set
// (a signed comparison would put those first) and where ids differ only late in the last group.
TEST(UuidTextOrderTest, AgreesWithTheTextOrder)
{
    const std::array<const char*, 8> texts = {
        "00000000-0000-0000-0000-000000000000",
        "7fffffff-ffff-ffff-ffff-ffffffffffff",
        "80000000-0000-0000-0000-000000000000",
        "80000000-8000-0000-0000-000000000000",
        "80000000-8000-8000-0000-000000000000",
        "80000000-8000-8000-8000-000000000000",
        "80000000-8000-8000-8000-0000000000ff",
        "ffffffff-ffff-ffff-ffff-ffffffffffff",
    };
    for (const char* left : texts) {
        for (const char* right : texts) {
            const QUuid a = QUuid::fromString(QLatin1StringView(left));
            const QUuid b = QUuid::fromString(QLatin1StringView(right));
            ASSERT_EQ(a.toString(QUuid::WithoutBraces), QLatin1StringView(left));
            EXPECT_EQ(uuidTextLess(a, b), QByteArrayView(left) < QByteArrayView(right)) << left << " " << right;
        }
    }
}
