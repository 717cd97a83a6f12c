/*
 * Checks the exact bytes JsonWriter produces: strings as UTF-8 with JSON escapes and an escaped
 * forward slash, dates as whole-second UTC text clamped to four-digit years, and containers with
 * no spaces. The written() helper runs a sequence of writer calls on a fresh writer and returns
 * what take() yields.
 */
#include "model/JsonWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace tobaru;

namespace
{

// The callback receives the writer by reference, so each case states only the calls it makes.
QByteArray written(const std::function<void(JsonWriter&)>& write)
{
    JsonWriter w;
    write(w);
    return w.take();
}

} // namespace

TEST(JsonWriterTest, TextIsUtf8WithJsonEscapesAndAnEscapedSolidus)
{
    struct Case {
        QString text;
        QByteArray json;
    };
    const Case cases[] = {
        {QStringLiteral("plain"), R"("plain")"},
        {QStringLiteral("a/b"), R"("a\/b")"},
        {QStringLiteral("say \"hi\" \\ bye"), R"("say \"hi\" \\ bye")"},
        {QStringLiteral("\b\f\n\r\t"), R"("\b\f\n\r\t")"},
        {QString(QChar(0x01)) + QChar(0x1F) + QChar(0x7F), QByteArray("\"\\u0001\\u001f\x7f\"")},
        {QString(QChar(0)), R"("\u0000")"},
        {QStringLiteral("café e\u0301"), "\"caf\xc3\xa9 e\xcc\x81\""},
        {QStringLiteral("€ \U0001F600"), "\"\xe2\x82\xac \xf0\x9f\x98\x80\""},
        // A surrogate without its partner has no UTF-8 form: the replacement character keeps the file readable.
        {QString(QChar(0xD83D)) + u'x', "\"\xef\xbf\xbdx\""},
        {QString(QChar(0xDE00)), "\"\xef\xbf\xbd\""},
        {QString(), R"("")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written([&](JsonWriter& w) { w.string(c.text); }), c.json) << c.json.toStdString();
    }
}

TEST(JsonWriterTest, DatesAreWholeSecondUtcWithTheFractionFloored)
{
    struct Case {
        std::int64_t micros;
        const char* json;
    };
    const Case cases[] = {
        {0, R"("1970-01-01T00:00:00Z")"},
        {999'999, R"("1970-01-01T00:00:00Z")"},
        {-1, R"("1969-12-31T23:59:59Z")"},
        {1'772'323'199'500'000, R"("2026-02-28T23:59:59Z")"},
        {951'782'400'000'000, R"("2000-02-29T00:00:00Z")"},
        {Instant::distantPast().microseconds(), R"("0001-01-01T00:00:00Z")"},
        {Instant::distantFuture().microseconds(), R"("4001-01-01T00:00:00Z")"},
        // Outside the four-digit years of the text form: the nearest instant it can say.
        {Instant::distantPast().microseconds() - 400LL * 366 * 86400 * 1'000'000, R"("0000-01-01T00:00:00Z")"},
        {std::numeric_limits<std::int64_t>::max(), R"("9999-12-31T23:59:59Z")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written([&](JsonWriter& w) { w.date(Instant::fromMicroseconds(c.micros)); }), QByteArray(c.json))
            << c.micros;
    }
}

TEST(JsonWriterTest, CommasAndColonsAreCompact)
{
    const QByteArray json = written([](JsonWriter& w) {
        w.beginObject();
        w.key("a");
        w.beginArray();
        // The positive literal 9223372036854775808 doesn't fit in int64, so the minimum is written
        // as the largest value minus one more.
        w.integer(-9'223'372'036'854'775'807 - 1);
        w.boolean(true);
        w.beginObject();
        w.endObject();
        w.beginArray();
        w.endArray();
        // A parsed -0.50 is written as -0.5, without its trailing zero.
        w.number(*Decimal::parse("-0.50"));
        // A UUID is written in uppercase, without braces.
        w.uuid(QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}")));
        w.endArray();
        w.key("b");
        w.string(std::string_view("x/y"));
        w.endObject();
    });
    // Commas and colons are not followed by spaces, and empty containers are written as {} and [].
    EXPECT_EQ(json,
        QByteArray(
            R"({"a":[-9223372036854775808,true,{},[],-0.5,"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"],"b":"x\/y"})"));
}
