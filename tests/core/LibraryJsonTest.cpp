/*
 * Checks LibraryJson's reading and writing of a library document. It covers byte-exact round trips
 * of golden fixtures, the written form of UUIDs, budgets, dates and optionals, the variants the
 * reader accepts, and a long table of damaged documents. Each damaged document must be refused
 * with a damaged reason and a message saying where the damage is. The reader is run whole, through
 * decodeInWindows with windows as small as one byte, and from buffers with and without spare
 * capacity; the writer is run whole and through a piece callback. The fixture helpers patch the
 * all-entities document one substring at a time, so each case is one edit away from a valid
 * document.
 */
#include "model/LibraryJson.h"
#include "model/AmountRangeError.h"
#include "model/UuidTextOrder.h"
#include "support/LibraryGenerator.h"
#include "support/TestDecimal.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace tobaru;

namespace
{

// A fixture that fails to open records a failure and returns what readAll gives for an unopened
// file, which is empty bytes.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(TOBARU_FIXTURES_DIR "/library/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The all-entities document with `from` (which must occur) replaced by `to` once.
QByteArray mutated(const char* from, const char* to)
{
    QByteArray document = fixture("all-entities.json");
    // Only the first occurrence is replaced. When `from` is missing, the failure is recorded and
    // the unchanged document is returned.
    const qsizetype at = document.indexOf(from);
    EXPECT_GE(at, 0) << "not in the fixture: " << from;
    return at < 0 ? document : document.replace(at, qsizetype(std::strlen(from)), to);
}

// QUuid::fromString accepts the text with or without braces.
QUuid uuid(const char* text)
{
    return QUuid::fromString(QLatin1StringView(text));
}

// Decodes a copy of `document` given up to the reader, in windows of `windowBytes`.
Library decodeInWindows(const QByteArray& document, qsizetype windowBytes)
{
    // The copy gets 64 spare bytes, the slack ReadsInPlaceOrFromACopyAlike checks for. It is moved
    // in, so the reader owns the buffer it works on.
    QByteArray copy;
    copy.reserve(document.size() + 64);
    copy.append(document);
    return LibraryJson::decode(std::move(copy), windowBytes);
}

// The message of the error decoding `document` whole (or, with `windowBytes`, in windows)
// throws, or nothing.
std::string decodeError(
    const QByteArray& document, LibraryDecodingError::Reason* reason = nullptr, qsizetype windowBytes = 0)
{
    // A windowBytes of 0 means a whole read. A LibraryDecodingError becomes its message; any other
    // exception propagates.
    try {
        if (windowBytes > 0) {
            decodeInWindows(document, windowBytes);
        } else {
            LibraryJson::decode(document);
        }
    } catch (const LibraryDecodingError& error) {
        if (reason) {
            *reason = error.reason();
        }
        return error.what();
    }
    return {};
}

// Mixes characters JSON must escape with multi-byte UTF-8 sequences; the fixture's first payee
// must read back as exactly this text.
const char* const emojiPayee
    = "AC/DC \"Live\" \\ tab\there\nnew\x01line caf\xc3\xa9 cafe\xcc\x81 \xf0\x9f\x98\x80 \xe2\x80\xa8";

// A generated library of 3,000 transactions: more than 1 MiB of JSON.
Library generatedLibrary()
{
    // These sizes make the encoding exceed 1 MiB, the largest window and piece size tried below.
    LibraryGeneratorOptions options;
    options.transactions = 3000;
    options.securities = 4;
    options.pricePointsPerSecurity = 300;
    options.investmentTransactions = 200;
    options.reminders = 20;
    return LibraryGenerator::generate(options);
}

} // namespace

TEST(LibraryJsonTest, EmptyLibraryHasItsGoldenBytes)
{
    const QByteArray golden = fixture("empty-cad.json");
    // Keys are written in sorted order, every list is present even when empty, and the version is
    // 1.
    EXPECT_EQ(LibraryJson::encode(Library(QStringLiteral("CAD"))), golden);
    EXPECT_EQ(golden,
        QByteArray(R"({"accounts":[],"budget":[],"categories":[],"currencyCode":"CAD","goals":[],)"
                   R"("investmentTransactions":[],"scheduled":[],"securities":[],"transactions":[],"version":1})"));
    // Decoding the golden bytes gives back a library equal to the one encoded.
    EXPECT_EQ(LibraryJson::decode(golden), Library(QStringLiteral("CAD")));
}

TEST(LibraryJsonTest, AllEntitiesDocumentReadsAndWritesBackByteIdentical)
{
    const QByteArray document = fixture("all-entities.json");
    const Library library = LibraryJson::decode(document);
    // Encoding what was decoded reproduces the fixture byte for byte, and a second round trip is
    // equal as a library.
    EXPECT_EQ(LibraryJson::encode(library), document);
    EXPECT_EQ(LibraryJson::decode(LibraryJson::encode(library)), library);

    ASSERT_EQ(library.accounts.size(), 3u);
    ASSERT_EQ(library.transactions.size(), 5u);
    const Account& card = library.accounts[0];
    EXPECT_EQ(card.name, QStringLiteral("Visa / Card"));
    EXPECT_EQ(card.type, AccountType::creditCard);
    EXPECT_EQ(card.creditLimit, dec("5000"));
    EXPECT_EQ(card.interestRate, dec("19.99"));
    EXPECT_EQ(card.lowBalanceAlert, dec("-100.5"));
    EXPECT_EQ(card.openingBalance, dec("-642.18"));
    EXPECT_EQ(card.openingDate, Instant::fromSeconds(1577854800));
    EXPECT_FALSE(
        library.accounts[1].creditLimit || library.accounts[1].interestRate || library.accounts[1].lowBalanceAlert);
    EXPECT_EQ(library.accounts[1].openingDate, Instant::distantPast());
    // An opening balance of 22 significant digits survives unrounded.
    EXPECT_EQ(library.accounts[2].openingBalance, dec("12345678901234567890.12"));

    const Transaction& first = library.transactions[0];
    EXPECT_EQ(first.payee, QString::fromUtf8(emojiPayee));
    // Tags keep their escaped slash and an empty tag.
    EXPECT_EQ(first.tags, (QStringList {QStringLiteral("food"), QStringLiteral("b/c"), QString()}));
    EXPECT_EQ(first.importID, QStringLiteral("FIT/2026-02-03/1"));
    EXPECT_EQ(first.cleared, ClearedState::reconciled);
    EXPECT_EQ(library.transactions[1].splits.size(), 2);
    EXPECT_FALSE(library.transactions[1].splits[1].categoryID);
    EXPECT_EQ(library.transactions[2].transferID, library.transactions[3].id);
    EXPECT_EQ(library.transactions[3].importID, QString());
    EXPECT_FALSE(library.transactions[4].transferID);
    // The last transaction counts as a transfer though it has no transferID, and it is dated one
    // second before the epoch.
    EXPECT_TRUE(library.transactions[4].isTransfer());
    EXPECT_EQ(library.transactions[4].date, Instant::fromSeconds(-1));

    EXPECT_EQ(library.budget.size(), 2);
    // The budget holds amounts as small as one millionth.
    EXPECT_EQ(library.budget.value(uuid("0000000D-0000-4000-8000-000000019223")), dec("0.000001"));
    EXPECT_EQ(library.securities[0].priceHistory.size(), 2);
    EXPECT_EQ(library.securities[0].priceHistory[0].price, dec("31.4159"));
    EXPECT_FALSE(library.investmentTransactions[1].securityID);
    EXPECT_TRUE(
        library.scheduled[0].endDate && library.scheduled[0].transferAccountID && library.scheduled[0].categoryID);
    EXPECT_FALSE(library.scheduled[1].endDate || library.scheduled[1].transferAccountID);
    EXPECT_EQ(library.scheduled[1].frequency, Frequency::biweekly);
    EXPECT_EQ(library.goals[1].target, dec("99999999999999999999999999999999999999"));
    EXPECT_FALSE(library.goals[1].targetDate);
}

TEST(LibraryJsonTest, WrittenFormOfOptionalsUuidsBudgetAndDates)
{
    Library library(QStringLiteral("EUR"));
    // Lower-case UUID text is accepted here; on write it comes out upper case without braces.
    const QUuid a = uuid("{aaaaaaaa-0000-4000-8000-000000000001}");
    const QUuid b = uuid("{0bbbbbbb-0000-4000-8000-000000000002}");
    library.budget.insert(a, dec("10.5"));
    library.budget.insert(b, dec("-3"));
    // 1'700'000'000'999'999 µs is second 1'700'000'000 plus 0.999999 s.
    library.transactions.push_back(Transaction {
        .id = a, .accountID = b, .date = Instant::fromMicroseconds(1'700'000'000'999'999), .amount = dec("-1.50")});
    // -500'000 µs is half a second before the epoch, which floors to -1 s.
    library.goals.push_back(SavingsGoal {.id = b, .targetDate = Instant::fromMicroseconds(-500'000)});
    const QByteArray json = LibraryJson::encode(library);
    // The budget is written as a flat array of id and amount pairs in id text order, so 0BBB…
    // precedes AAAA…. -1.50 loses its trailing zero, unset optionals are left out, and empty texts
    // and lists are written.
    EXPECT_EQ(json,
        QByteArray(R"({"accounts":[],"budget":["0BBBBBBB-0000-4000-8000-000000000002",-3,)"
                   R"("AAAAAAAA-0000-4000-8000-000000000001",10.5],"categories":[],"currencyCode":"EUR",)"
                   R"("goals":[{"id":"0BBBBBBB-0000-4000-8000-000000000002","name":"","saved":0,"symbolName":"",)"
                   R"("target":0,"targetDate":"1969-12-31T23:59:59Z"}],"investmentTransactions":[],"scheduled":[],)"
                   R"("securities":[],"transactions":[{"accountID":"0BBBBBBB-0000-4000-8000-000000000002",)"
                   R"("amount":-1.5,"checkNumber":"","cleared":"uncleared","date":"2023-11-14T22:13:20Z",)"
                   R"("id":"AAAAAAAA-0000-4000-8000-000000000001","memo":"","payee":"","splits":[],"tags":[]}],)"
                   R"("version":1})"));
    // The fraction of a second is floored on write, so the library read back differs.
    const Library back = LibraryJson::decode(json);
    EXPECT_NE(back, library);
    EXPECT_EQ(back.transactions[0].date, Instant::fromSeconds(1'700'000'000));
    EXPECT_EQ(back.goals[0].targetDate, Instant::fromSeconds(-1));
    // Re-encoding the floored library gives the same bytes, so the written form is stable after
    // one round.
    EXPECT_EQ(LibraryJson::encode(back), json);
}

TEST(LibraryJsonTest, AcceptedVariantsOfTheDocument)
{
    const char* const food = "0000000C-0000-4000-8000-000000017334";
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        std::function<void(const Library&)> check;
    };
    // Each case edits the all-entities document once and checks the field it touched.
    const Case cases[] = {
        {"lower-case UUIDs are read", R"("id":"0000000B-0000-4000-8000-000000015445")",
            R"("id":"0000000b-0000-4000-8000-000000015445")",
            [](const Library& l) { EXPECT_EQ(l.categories[0].id, uuid("0000000B-0000-4000-8000-000000015445")); }},
        {"a null optional is absent", R"("creditLimit":5000)", R"("creditLimit":null)",
            [](const Library& l) { EXPECT_FALSE(l.accounts[0].creditLimit); }},
        {"unknown keys, nested, are passed over", R"("currencyCode":"CAD")",
            R"("currencyCode":"CAD","later":{"a":[1,-2.5e3,{"b":null}],"c":true,"d":"\u00e9"},"x":[])",
            [](const Library& l) { EXPECT_EQ(l.currencyCode, QStringLiteral("CAD")); }},
        {"a repeated key: the last wins", R"("currencyCode":"CAD")", R"("currencyCode":"USD","currencyCode":"CAD")",
            [](const Library& l) { EXPECT_EQ(l.currencyCode, QStringLiteral("CAD")); }},
        {"a repeated list key: the last wins", R"("goals":[)", R"("goals":[],"goals":[)",
            [](const Library& l) { EXPECT_EQ(l.goals.size(), 2u); }},
        {"a category twice in the budget: the later amount wins", R"(["0000000C-0000-4000-8000-000000017334",250,)",
            R"(["0000000C-0000-4000-8000-000000017334",7,"0000000C-0000-4000-8000-000000017334",250,)",
            [&](const Library& l) {
                EXPECT_EQ(l.budget.size(), 2);
                EXPECT_EQ(l.budget.value(uuid(food)), dec("250"));
            }},
        {"whitespace between tokens", R"({"accounts":[{)", " {\n \"accounts\" :\t[ {\r\n",
            [](const Library& l) { EXPECT_EQ(l.accounts.size(), 3u); }},
        {"an escaped key", R"("currencyCode":"CAD")", R"("currency\u0043ode":"C\u0041D")",
            [](const Library& l) { EXPECT_EQ(l.currencyCode, QStringLiteral("CAD")); }},
        {"an exponent form number", R"("saved":200)", R"("saved":2.0E2)",
            [](const Library& l) { EXPECT_EQ(l.goals[0].saved, dec("200")); }},
        {"version 0 is kept", R"("version":1)", R"("version":0)", [](const Library& l) { EXPECT_EQ(l.version, 0); }},
        {"a negative version is kept", R"("version":1)", R"("version":-3)",
            [](const Library& l) { EXPECT_EQ(l.version, -3); }},
        {"a 38-digit amount with trailing zeros beyond", R"("saved":200)",
            R"("saved":1234567890.1234567890123456789012345678000000)",
            [](const Library& l) { EXPECT_EQ(l.goals[0].saved, dec("1234567890.1234567890123456789012345678")); }},
        {"the largest and smallest amounts a ledger may hold", R"("saved":200,"symbolName":"airplane","target":1200)",
            R"("saved":-9.9999999999999999999999999999999999999e999,"symbolName":"airplane","target":1e-1000)",
            [](const Library& l) {
                EXPECT_EQ(l.goals[0].saved, dec("-9.9999999999999999999999999999999999999e999"));
                EXPECT_EQ(l.goals[0].target, dec("1e-1000"));
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray document = mutated(c.from, c.to);
        try {
            const Library library = LibraryJson::decode(document);
            c.check(library);
            // The same document read one byte per window must give the same library as a whole
            // read.
            EXPECT_EQ(decodeInWindows(document, 1), library);
        } catch (const LibraryDecodingError& error) {
            // A refused variant is reported with the reader's message rather than ending the loop.
            ADD_FAILURE() << error.what();
        }
    }
}

TEST(LibraryJsonTest, VersionZeroIsWrittenBackAsZeroAndNullOptionalsDisappear)
{
    // Version 0 is not rewritten as 1, and a null creditLimit reads as unset and is therefore
    // omitted on write.
    const Library library = LibraryJson::decode(mutated(R"("version":1)", R"("version":0)"));
    EXPECT_TRUE(LibraryJson::encode(library).endsWith(R"("version":0})"));
    const QByteArray withNull = mutated(R"("creditLimit":5000,)", R"("creditLimit":null,)");
    EXPECT_FALSE(LibraryJson::encode(LibraryJson::decode(withNull)).contains("creditLimit"));
}

TEST(LibraryJsonTest, ANewerVersionIsRefusedWithItsOwnMessage)
{
    LibraryDecodingError::Reason reason {};
    EXPECT_EQ(decodeError(mutated(R"("version":1)", R"("version":2)"), &reason),
        "This file was created by a newer version of Tobaru.");
    EXPECT_EQ(reason, LibraryDecodingError::Reason::newerVersion);
    // A document that is also damaged reports the damage.
    const QByteArray both = mutated(R"("version":1)", R"("version":2,"accounts":{})");
    EXPECT_NE(decodeError(both, &reason), "");
    // Damage outranks the version: the reason is damaged, not newerVersion.
    EXPECT_EQ(reason, LibraryDecodingError::Reason::damaged);
}

TEST(LibraryJsonTest, MalformedDocumentsAreRefusedWhole)
{
    // Each row removes or replaces one substring of the valid fixture. An empty inMessage is
    // always found, so such rows check only the refusal and its reason.
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* inMessage = ""; // part of the message that says where or what
    };
    // The number rows bracket the limits the accepted variants reach. Magnitudes up to 9.99…e999
    // and down to 1e-1000 pass, while 1e1000, 5e6000 and 9e-1001 fail. 1e600 shares at 1e600 make
    // 1e1200 of cost, and 6e999 shares at 1 plus a 5e999 commission make 1.1e1000; each is over
    // the limit though every figure is within it. 9223372036854775808 is 2^63, one past the
    // largest signed 64-bit value.
    const Case cases[] = {
        // Missing keys of every kind of object.
        {"library without version", R"(,"version":1)", "", "“version” is missing"},
        {"account without type", R"(,"type":"creditCard")", "", "at accounts[0]"},
        {"category without kind", R"(,"kind":"income")", "", "“kind”"},
        {"transaction without tags", R"(,"tags":["food","b\/c",""])", "", "at transactions[0],"},
        {"transaction without splits", R"("splits":[],"tags":["food")", R"("tags":["food")", "“splits”"},
        {"transaction without memo", R"("memo":"Groceries ☕",)", "", "“memo”"},
        {"transaction without checkNumber", R"("checkNumber":"101",)", "", "“checkNumber”"},
        {"split without id", R"("id":"00000021-0000-4000-8000-00000003FCCF",)", "", "splits[0]"},
        {"security without priceHistory", R"("priceHistory":[],)", "", "securities[1]"},
        {"price point without price", R"(,"price":31.4159})", "}", "priceHistory[0]"},
        {"investment entry without shares", R"(,"shares":10.5)", "", "investmentTransactions[0]"},
        {"reminder without autoEnter", R"("autoEnter":true,)", "", "scheduled[0]"},
        {"goal without symbolName", R"("symbolName":"airplane",)", "", "goals[0]"},
        // Null where a value is required.
        {"null payee", R"("payee":"Market")", R"("payee":null)", "not null"},
        {"null version", R"("version":1)", R"("version":null)", "not null"},
        {"null list", R"("goals":[)", R"("goals":null,"x":[)", "not null"},
        // Wrong JSON types.
        {"amount as text", R"("amount":-42.5)", R"("amount":"-42.5")", "expected a number"},
        {"boolean as number", R"("isClosed":true)", R"("isClosed":1)", "expected true or false"},
        {"tags as text", R"("tags":[])", R"("tags":"food")", "expected an array"},
        {"a tag as number", R"("tags":["food")", R"("tags":[5)", "tags[0]"},
        {"accounts as object", R"("accounts":[)", R"("accounts":{"a":[)", "expected an array"},
        {"version as text", R"("version":1)", R"("version":"1")", "expected a number"},
        {"split as array", R"("splits":[{)", R"("splits":[[],{)", "expected an object"},
        // Enumeration texts: wrong case or the title.
        {"account type in another case", R"("type":"creditCard")", R"("type":"CreditCard")", "“CreditCard”"},
        {"account type as its title", R"("type":"creditCard")", R"("type":"Credit Card")"},
        {"cleared state as its title", R"("cleared":"reconciled")", R"("cleared":"Reconciled")"},
        {"category kind in upper case", R"("kind":"income")", R"("kind":"INCOME")"},
        {"security kind as its title", R"("kind":"etf")", R"("kind":"ETF")"},
        {"action as its title", R"("action":"buy")", R"("action":"Buy")"},
        {"frequency as its title", R"("frequency":"biweekly")", R"("frequency":"Every 2 Weeks")"},
        // Malformed UUIDs.
        {"UUID in braces", R"("id":"0000000B-0000-4000-8000-000000015445")",
            R"("id":"{0000000B-0000-4000-8000-000000015445}")", "is not a UUID"},
        {"UUID too short", R"("id":"0000000B-0000-4000-8000-000000015445")",
            R"("id":"0000000B-0000-4000-8000-00000001544")"},
        {"UUID with a non-hex digit", R"("id":"0000000B-0000-4000-8000-000000015445")",
            R"("id":"0000000G-0000-4000-8000-000000015445")"},
        {"UUID without hyphens", R"("id":"0000000B-0000-4000-8000-000000015445")",
            R"("id":"0000000B000040008000000000015445")"},
        {"budget key not a UUID", R"(["0000000C-0000-4000-8000-000000017334",250)", R"(["food",250)"},
        // Malformed dates.
        {"date with a fraction", R"("date":"2026-02-03T17:00:00Z")", R"("date":"2026-02-03T17:00:00.5Z")",
            "is not a date"},
        {"date with an offset", R"("date":"2026-02-03T17:00:00Z")", R"("date":"2026-02-03T17:00:00+00:00")"},
        {"date without time", R"("date":"2026-02-03T17:00:00Z")", R"("date":"2026-02-03")"},
        {"month 13", R"("date":"2026-02-03T17:00:00Z")", R"("date":"2026-13-03T17:00:00Z")"},
        {"30 February", R"("date":"2026-02-03T17:00:00Z")", R"("date":"2026-02-30T17:00:00Z")"},
        {"29 February of a common year", R"("date":"2026-02-03T17:00:00Z")", R"("date":"2026-02-29T17:00:00Z")"},
        {"hour 24", R"("date":"2026-02-03T17:00:00Z")", R"("date":"2026-02-03T24:00:00Z")"},
        {"second 60", R"("date":"2026-02-03T17:00:00Z")", R"("date":"2026-02-03T17:00:60Z")"},
        {"lower-case z", R"("date":"2026-02-03T17:00:00Z")", R"("date":"2026-02-03T17:00:00z")"},
        {"date as number", R"("date":"2026-02-03T17:00:00Z")", R"("date":1770138000)"},
        // The budget array.
        {"odd budget array", R"(,0.000001])", "]", "odd number"},
        {"budget amount as text", R"(,250,)", R"(,"250",)"},
        // Numbers.
        {"a 500-digit number", R"("amount":-42.5)",
            "\"amount\":"
            "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
            "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
            "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
            "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
            "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "significant digits"},
        {"39 significant digits", R"("amount":-42.5)", R"("amount":1.23456789012345678901234567890123456789)"},
        {"exponent beyond range", R"("amount":-42.5)", R"("amount":1e999999)"},
        // Products of such numbers would overflow every sum the index makes.
        {"an amount of 10^1000", R"("amount":-42.5)", R"("amount":-1e1000)", "out of range"},
        {"a price beyond any ledger", R"("amount":-42.5)", R"("amount":5e6000)", "out of range"},
        {"an amount below 10^-1000", R"("amount":-42.5)", R"("amount":9e-1001)", "out of range"},
        // Each figure in range, but not the cost they make, which every total of the account adds.
        {"shares times price beyond range",
            R"("price":31.4159,"securityID":"00000015-0000-4000-8000-00000002899B","shares":10.5)",
            R"("price":1e600,"securityID":"00000015-0000-4000-8000-00000002899B","shares":1e600)",
            "investmentTransactions[0]"},
        {"a buy's cash beyond range with its commission",
            R"("commission":9.99,"date":"2024-05-01T14:30:00Z","id":"00000029-0000-4000-8000-00000004F447",)"
            R"("memo":"Monthly buy","price":31.4159,"securityID":"00000015-0000-4000-8000-00000002899B","shares":10.5)",
            R"("commission":5e999,"date":"2024-05-01T14:30:00Z","id":"00000029-0000-4000-8000-00000004F447",)"
            R"("memo":"Monthly buy","price":1,"securityID":"00000015-0000-4000-8000-00000002899B","shares":6e999)",
            "cost or proceeds"},
        {"leading zero", R"("amount":-42.5)", R"("amount":-042.5)"},
        {"leading plus", R"("amount":-42.5)", R"("amount":+42.5)"},
        {"bare fraction", R"("amount":-42.5)", R"("amount":.5)"},
        {"bare point", R"("amount":-42.5)", R"("amount":42.)"},
        {"letters in a number", R"("amount":-42.5)", R"("amount":-42.5abc)"},
        {"NaN", R"("amount":-42.5)", R"("amount":NaN)"},
        {"version with a fraction", R"("version":1)", R"("version":1.0)", "whole number"},
        {"version with an exponent", R"("version":1)", R"("version":1e0)"},
        {"version beyond 64 bits", R"("version":1)", R"("version":9223372036854775808)"},
        // Malformed JSON.
        {"trailing garbage", R"("version":1})", R"("version":1}x)"},
        {"a second document", R"("version":1})", R"("version":1}{})"},
        {"an extra closing brace", R"("version":1})", R"("version":1}})"},
        {"an unclosed document", R"("version":1})", R"("version":1)"},
        {"trailing comma in an array", R"("tags":["food","b\/c",""])", R"("tags":["food","b\/c","",])"},
        {"trailing comma in an object", R"("version":1})", R"("version":1,})"},
        {"missing colon", R"("version":1})", R"("version" 1})"},
        {"single quotes", R"("currencyCode":"CAD")", R"("currencyCode":'CAD')"},
        {"a raw control character in a text", R"("memo":"Rent")", "\"memo\":\"Re\x01nt\""},
        {"an invalid escape", R"("memo":"Rent")", R"("memo":"Re\qnt")"},
        {"a misspelt literal", R"("isClosed":true)", R"("isClosed":tru)"},
        {"a misspelt null", R"("creditLimit":5000)", R"("creditLimit":nul)"},
        {"a misspelt null in an unknown key", R"("version":1)", R"("version":1,"x":[nulL])"},
        {"a bad number in an unknown key", R"("version":1)", R"("version":1,"x":{"y":01})"},
        {"invalid UTF-8 in a text", R"("memo":"Rent")", "\"memo\":\"Re\xffnt\""},
        {"an overlong UTF-8 sequence", R"("memo":"Rent")", "\"memo\":\"Re\xc0\xafnt\""},
        {"a UTF-16 surrogate in UTF-8", R"("memo":"Rent")", "\"memo\":\"Re\xed\xa0\x80nt\""},
        {"invalid UTF-8 in a key", R"("memo":"Rent")", "\"me\xffmo\":\"Rent\""},
        {"a lone surrogate escape", R"("memo":"Rent")", R"("memo":"Re\ud800nt")"},
    };
    for (const Case& c : cases) {
        // Whole, and in windows of one entry and of a few.
        for (const qsizetype windowBytes : {0, 1, 600}) {
            SCOPED_TRACE(std::string(c.name) + ", window " + std::to_string(windowBytes));
            // Seeded with newerVersion, so only a decoder that sets the reason to damaged passes.
            LibraryDecodingError::Reason reason = LibraryDecodingError::Reason::newerVersion;
            const std::string message = decodeError(mutated(c.from, c.to), &reason, windowBytes);
            // An accepted document ends the test here, since there is no message to check.
            ASSERT_FALSE(message.empty()) << "accepted";
            EXPECT_EQ(reason, LibraryDecodingError::Reason::damaged);
            EXPECT_NE(message.find(c.inMessage), std::string::npos) << message;
        }
    }
}

TEST(LibraryJsonTest, DocumentsThatAreNotALibraryObject)
{
    // Refused are empty and blank input, roots that are not objects, unbalanced braces, an object
    // with no keys, and {} behind a UTF-8 byte order mark.
    for (const char* text : {"", "   ", "[]", "null", "1", "\"library\"", "{", "}", "{}", "\xef\xbb\xbf{}"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(decodeError(QByteArray(text)).empty());
    }
}

TEST(LibraryJsonTest, NestingIsLimitedWithoutCrashing)
{
    // Builds an unknown key holding `depth` nested empty arrays inside the library object.
    const auto nested = [](int depth) {
        return mutated(R"("version":1)",
            (R"("version":1,"x":)" + std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']'))
                .c_str());
    };
    // Forty levels under the root object are within the limit, while one past maxDepth is refused
    // with a message naming the cause.
    EXPECT_EQ(decodeError(nested(40)), "");
    EXPECT_NE(decodeError(nested(LibraryJson::maxDepth + 1)).find("nested too deeply"), std::string::npos);
    // Far deeper than any stack would take if the reader recursed without a limit.
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    EXPECT_FALSE(decodeError(mutated(R"("version":1)", (R"("version":1,"x":)" + deep).c_str())).empty());
    // The same depth as a bare document, with no library around it, is refused too.
    EXPECT_FALSE(decodeError(QByteArray::fromStdString(deep)).empty());
}

TEST(LibraryJsonTest, ReadsInPlaceOrFromACopyAlike)
{
    const QByteArray document = fixture("all-entities.json");
    QByteArray roomy = document;
    roomy.reserve(document.size() + 128);
    // The copy has at least 64 spare bytes, enough for the reader to use the buffer as given.
    ASSERT_GE(roomy.capacity() - roomy.size(), 64);
    EXPECT_EQ(LibraryJson::decode(roomy), LibraryJson::decode(QByteArrayView(document)));
    // A document that ends exactly at its buffer's end is read through a padded copy.
    const QByteArray raw = QByteArray::fromRawData(document.constData(), document.size());
    EXPECT_EQ(LibraryJson::decode(raw), LibraryJson::decode(document));
}

// A large document read in windows, its pages given back as the reader passes them, decodes
// to the same library as one read whole, with any spacing between the entries.
TEST(LibraryJsonTest, ReadingInWindowsGivesTheSameLibrary)
{
    // compact has no spacing; spaced adds spaces, tabs, CR and LF around entries and list
    // brackets, which the windows must cross.
    const QByteArray compact = LibraryJson::encode(generatedLibrary());
    QByteArray spaced = compact;
    spaced.replace("},{", "} ,\n\t{").replace(":[{", ":[ \r\n{").replace("}],", "}\n] ,");
    for (const QByteArray& document : {compact, spaced}) {
        const Library whole = LibraryJson::decode(document);
        // Windows of one byte, of a few thousand, and of 1 MiB, which is still less than the whole
        // document.
        for (const qsizetype windowBytes : {1, 5000, 1 << 20}) {
            SCOPED_TRACE(windowBytes);
            EXPECT_EQ(decodeInWindows(document, windowBytes), whole);
        }
    }
    // An error deep in the document says where, as when read whole.
    QByteArray damaged = compact;
    // The last cleared value sits deep in the document. at + 11 skips the 11 characters of
    // "cleared":" to the value's first letter, and replacing it with X leaves an unknown state.
    const qsizetype at = damaged.lastIndexOf("\"cleared\":\"");
    ASSERT_GE(at, 0);
    damaged[at + 11] = 'X';
    const std::string message = decodeError(damaged);
    ASSERT_NE(message, "");
    // Reading in 5000-byte windows must report the identical message, so positions are tracked
    // across windows.
    EXPECT_EQ(decodeError(damaged, nullptr, 5000), message);
}

// Written a piece at a time, the document is the same bytes, whatever the size of the pieces
// (one byte, less than one long text, a whole MiB) and however long its texts are.
TEST(LibraryJsonTest, WritingInPiecesGivesTheSameBytes)
{
    Library large = generatedLibrary();
    // A memo longer than several pieces, and texts that escape.
    large.transactions.mutableAt(0).memo = QString(5000, QChar(0x20AC)) + QStringLiteral("\"\n/&<b>");
    // The empty library, the fixture and the large library, each compared with its own whole
    // encoding.
    for (const Library& library : {Library(), LibraryJson::decode(fixture("all-entities.json")), large}) {
        const QByteArray whole = LibraryJson::encode(library);
        // Pieces of 1 and 700 bytes are smaller than the long memo's encoded text; 1 MiB is not.
        for (const qsizetype pieceBytes : {1, 700, 1 << 20}) {
            SCOPED_TRACE(pieceBytes);
            QByteArray pieces;
            qsizetype largest = 0;
            LibraryJson::encode(
                library,
                [&](QByteArrayView piece) {
                    // The callback is never handed an empty piece.
                    EXPECT_FALSE(piece.isEmpty());
                    largest = std::max(largest, piece.size());
                    pieces.append(piece);
                },
                pieceBytes);
            EXPECT_EQ(pieces, whole);
            // Only a text longer than a piece makes one longer.
            if (pieceBytes == 1 << 20) {
                EXPECT_LE(largest, pieceBytes);
            }
        }
    }
    // An amount the file can't hold stops the writing with the same error.
    large.transactions.mutableAt(10).amount = Decimal::fromParts(1, 1200);
    EXPECT_THROW(LibraryJson::encode(large, [](QByteArrayView) {}), AmountRangeError);
}

// The reader writes into and gives back only a buffer of its own.
TEST(LibraryJsonTest, ReadingInWindowsLeavesASharedBufferAlone)
{
    QByteArray document = fixture("all-entities.json");
    document.reserve(document.size() + 64);
    // A deep copy made from raw bytes, so no later write can share it with document.
    const QByteArray original(document.constData(), document.size());
    // Through Qt's implicit sharing, given shares document's buffer, so any write into it would
    // show in document.
    QByteArray given = document;
    EXPECT_EQ(LibraryJson::decode(std::move(given), 1), LibraryJson::decode(original));
    // Moved into the reader, given is left empty.
    EXPECT_TRUE(given.isEmpty());
    // document still matches, so nothing was written through the shared buffer.
    EXPECT_EQ(document, original);
}

// The budget is a hash: whatever order it iterates in, the file lists it by id, so one library
// always writes the same bytes.
TEST(LibraryJsonTest, BudgetIsWrittenInIdOrderWhateverTheHashOrder)
{
    // 64 random ids, sorted by their text so that index i is each id's rank in the expected
    // output.
    std::vector<QUuid> ids;
    for (int i = 0; i < 64; ++i) {
        ids.push_back(QUuid::createUuid());
    }
    std::sort(ids.begin(), ids.end(), uuidTextLess);
    Library forward(QStringLiteral("CAD"));
    Library backward(QStringLiteral("CAD"));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // forward inserts the ids in rank order and backward in reverse. Both map each id to its
        // rank, so the libraries are equal and only the insertion order differs.
        forward.budget.insert(ids[i], Decimal(int(i)));
        backward.budget.insert(ids[ids.size() - 1 - i], Decimal(int(ids.size() - 1 - i)));
    }
    // The hash doesn't hand the ids out sorted (a chance of one in 64! otherwise), so the sort
    // on write is what is tested.
    const QList<QUuid> iterated = forward.budget.keys();
    ASSERT_FALSE(std::is_sorted(iterated.begin(), iterated.end(), uuidTextLess));

    const QByteArray json = LibraryJson::encode(forward);
    EXPECT_EQ(LibraryJson::encode(backward), json);
    // The expected budget text: upper-case ids without braces, each followed by its rank, in rank
    // order.
    QByteArray expected = "\"budget\":[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        expected += (i ? "," : "") + ('"' + ids[i].toString(QUuid::WithoutBraces).toUpper().toLatin1() + '"') + ','
            + QByteArray::number(qsizetype(i));
    }
    expected += ']';
    EXPECT_TRUE(json.contains(expected)) << json.toStdString();
}

TEST(LibraryJsonTest, DefaultCurrencyIsTheLocalesOrCad)
{
    const struct {
        const char16_t* localeName;
        const char16_t* currency;
    } cases[] = {
        {u"fr_CA", u"CAD"},
        {u"de_DE.UTF-8", u"EUR"},
        {u"ja_JP", u"JPY"},
        {u"en_GB.UTF-8@euro", u"GBP"},
        {u"pt-BR", u"BRL"},
        {u"sr_Latn_RS", u"RSD"},
        {u"es_419", u"CAD"}, // a region of many currencies
        // No region: Qt's guess from the language is not the user's currency.
        {u"en", u"CAD"},
        {u"de.UTF-8", u"CAD"},
        {u"zh-Hans", u"CAD"},
        {u"C", u"CAD"},
        {u"POSIX", u"CAD"},
        {u"", u"CAD"},
    };
    for (const auto& c : cases) {
        // A locale whose region has one known currency gives that currency. es_419 falls back to
        // CAD, as do the names without a region and C, POSIX and the empty name.
        EXPECT_EQ(Library::defaultCurrencyCode(QStringView(c.localeName)), QStringView(c.currency))
            << QString::fromUtf16(c.localeName).toStdString();
    }
    // A default library starts at version 1 with no accounts, categories or budget.
    const Library fresh;
    EXPECT_EQ(fresh.version, 1);
    EXPECT_TRUE(fresh.accounts.empty() && fresh.categories.empty() && fresh.budget.isEmpty());
}
