/*
 * Turns a Library into compact JSON and back. Writing goes through JsonWriter with each object's
 * keys in ascending order, and every number is checked against isStorable, so a save never puts
 * down a figure the reader would refuse. Reading uses simdjson's on-demand parser through Reader,
 * which matches keys against per-entity tables and records the path it is at for error messages.
 * Reader throws LibraryDecodingError on the first fault, or std::bad_alloc when memory runs out. A
 * large detached document can be read through a LibraryOutline: the skeleton is parsed first, then
 * each entity list window by window in the original buffer, releasing pages behind it.
 */
#include "model/LibraryJson.h"

#include "model/AmountRangeError.h"
#include "model/JsonWriter.h"
#include "model/LibraryOutline.h"
#include "model/UuidTextOrder.h"
#include "money/CivilDate.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <new>
#include <span>
#include <vector>

namespace tobaru
{

namespace
{

// Every number the writer puts down is one the reader takes back.
void number(JsonWriter& w, const Decimal& value)
{
    // The error is AmountRangeError rather than a silently written figure. readDecimal applies the
    // same isStorable test on the way back in, so anything it would refuse stops the save here.
    if (!LibraryJson::isStorable(value)) {
        throw AmountRangeError();
    }
    w.number(value);
}

// ---------------------------------------------------------------------------------------------
// Writing. Every object's keys in ascending order; absent optionals left out.

template <typename T, typename WriteValue>
void writeOptional(JsonWriter& w, std::string_view key, const std::optional<T>& value, WriteValue&& write)
{
    // An absent value means the key is not written at all. The reader's tables mark these keys
    // optional, and their handlers also accept an explicit null.
    if (value) {
        w.key(key);
        write(*value);
    }
}

void writeOptionalUuid(JsonWriter& w, std::string_view key, const std::optional<QUuid>& id)
{
    writeOptional(w, key, id, [&](const QUuid& v) { w.uuid(v); });
}

void writeOptionalDecimal(JsonWriter& w, std::string_view key, const std::optional<Decimal>& value)
{
    writeOptional(w, key, value, [&](const Decimal& v) { number(w, v); });
}

// rawName gives the enum's stored text. readEnum maps it back with fromRaw and refuses any text it
// does not know.
template <RawEnum E> void writeEnum(JsonWriter& w, E value)
{
    w.string(rawName(value));
}

// An empty list still writes `[]`. The reader needs that, because every list key in the tables
// below is required.
template <typename List, typename WriteElement>
void writeArray(JsonWriter& w, std::string_view key, const List& list, WriteElement&& write)
{
    w.key(key);
    w.beginArray();
    for (const auto& element : list) {
        write(w, element);
    }
    w.endArray();
}

// Keys here and in every writer below go in ascending byte order, the same as the matching Key
// table in the reader. readFields therefore usually finds each key with its first comparison;
// "institution" precedes "interestRate" because 's' sorts before 't'.
void writeAccount(JsonWriter& w, const Account& a)
{
    w.beginObject();
    writeOptionalDecimal(w, "creditLimit", a.creditLimit);
    w.key("id");
    w.uuid(a.id);
    w.key("institution");
    w.string(a.institution);
    writeOptionalDecimal(w, "interestRate", a.interestRate);
    w.key("isClosed");
    w.boolean(a.isClosed);
    writeOptionalDecimal(w, "lowBalanceAlert", a.lowBalanceAlert);
    w.key("name");
    w.string(a.name);
    w.key("notes");
    w.string(a.notes);
    w.key("openingBalance");
    number(w, a.openingBalance);
    w.key("openingDate");
    w.date(a.openingDate);
    w.key("type");
    writeEnum(w, a.type);
    w.endObject();
}

void writeCategory(JsonWriter& w, const Category& c)
{
    w.beginObject();
    w.key("id");
    w.uuid(c.id);
    w.key("isTaxRelated");
    w.boolean(c.isTaxRelated);
    w.key("kind");
    writeEnum(w, c.kind);
    w.key("name");
    w.string(c.name);
    writeOptionalUuid(w, "parentID", c.parentID);
    w.endObject();
}

void writeSplit(JsonWriter& w, const Split& s)
{
    w.beginObject();
    w.key("amount");
    number(w, s.amount);
    writeOptionalUuid(w, "categoryID", s.categoryID);
    w.key("id");
    w.uuid(s.id);
    w.key("memo");
    w.string(s.memo);
    w.endObject();
}

// importID is optional text rather than a std::optional, so it is tested and written inline. The
// splits and tags arrays are written even when empty, since the reader requires both keys.
void writeTransaction(JsonWriter& w, const Transaction& t)
{
    w.beginObject();
    w.key("accountID");
    w.uuid(t.accountID);
    w.key("amount");
    number(w, t.amount);
    writeOptionalUuid(w, "categoryID", t.categoryID);
    w.key("checkNumber");
    w.string(t.checkNumber);
    w.key("cleared");
    writeEnum(w, t.cleared);
    w.key("date");
    w.date(t.date);
    w.key("id");
    w.uuid(t.id);
    if (t.importID) {
        w.key("importID");
        w.string(*t.importID);
    }
    w.key("memo");
    w.string(t.memo);
    w.key("payee");
    w.string(t.payee);
    writeArray(w, "splits", t.splits, writeSplit);
    writeArray(w, "tags", t.tags, [](JsonWriter& w, const QString& tag) { w.string(tag); });
    writeOptionalUuid(w, "transferAccountID", t.transferAccountID);
    writeOptionalUuid(w, "transferID", t.transferID);
    w.endObject();
}

void writePricePoint(JsonWriter& w, const PricePoint& p)
{
    w.beginObject();
    w.key("date");
    w.date(p.date);
    w.key("price");
    number(w, p.price);
    w.endObject();
}

void writeSecurity(JsonWriter& w, const Security& s)
{
    w.beginObject();
    w.key("id");
    w.uuid(s.id);
    w.key("kind");
    writeEnum(w, s.kind);
    w.key("name");
    w.string(s.name);
    w.key("price");
    number(w, s.price);
    writeArray(w, "priceHistory", s.priceHistory, writePricePoint);
    w.key("symbol");
    w.string(s.symbol);
    w.endObject();
}

void writeInvestmentTransaction(JsonWriter& w, const InvestmentTransaction& t)
{
    w.beginObject();
    w.key("accountID");
    w.uuid(t.accountID);
    w.key("action");
    writeEnum(w, t.action);
    w.key("amount");
    number(w, t.amount);
    w.key("commission");
    number(w, t.commission);
    w.key("date");
    w.date(t.date);
    w.key("id");
    w.uuid(t.id);
    w.key("memo");
    w.string(t.memo);
    w.key("price");
    number(w, t.price);
    writeOptionalUuid(w, "securityID", t.securityID);
    w.key("shares");
    number(w, t.shares);
    w.endObject();
}

// endDate is the only optional date here; the lambda writes it through the writer's whole-second
// UTC form, which parseDate reads back exactly.
void writeScheduled(JsonWriter& w, const ScheduledTransaction& s)
{
    w.beginObject();
    w.key("accountID");
    w.uuid(s.accountID);
    w.key("amount");
    number(w, s.amount);
    w.key("autoEnter");
    w.boolean(s.autoEnter);
    writeOptionalUuid(w, "categoryID", s.categoryID);
    writeOptional(w, "endDate", s.endDate, [&](Instant v) { w.date(v); });
    w.key("frequency");
    writeEnum(w, s.frequency);
    w.key("id");
    w.uuid(s.id);
    w.key("memo");
    w.string(s.memo);
    w.key("nextDate");
    w.date(s.nextDate);
    w.key("payee");
    w.string(s.payee);
    writeOptionalUuid(w, "transferAccountID", s.transferAccountID);
    w.endObject();
}

void writeGoal(JsonWriter& w, const SavingsGoal& g)
{
    w.beginObject();
    w.key("id");
    w.uuid(g.id);
    w.key("name");
    w.string(g.name);
    w.key("saved");
    number(w, g.saved);
    w.key("symbolName");
    w.string(g.symbolName);
    w.key("target");
    number(w, g.target);
    writeOptional(w, "targetDate", g.targetDate, [&](Instant v) { w.date(v); });
    w.endObject();
}

// A QHash's iteration order is not fixed, so the ids are first copied out and sorted with
// uuidTextLess; equal budgets then give equal output. The budget goes down as one flat array
// alternating id and amount, e.g. two entries give [id1,amount1,id2,amount2]. readBudget takes
// this back in pairs.
void writeBudget(JsonWriter& w, const QHash<QUuid, Decimal>& budget)
{
    std::vector<QUuid> ids;
    ids.reserve(static_cast<std::size_t>(budget.size()));
    for (auto it = budget.cbegin(); it != budget.cend(); ++it) {
        ids.push_back(it.key());
    }
    std::sort(ids.begin(), ids.end(), uuidTextLess);
    w.key("budget");
    w.beginArray();
    for (const QUuid& id : ids) {
        w.uuid(id);
        // Each id came from the hash itself, so value() always finds an amount. The amount still
        // passes through number(), so an unstorable budget figure stops the save.
        number(w, budget.value(id));
    }
    w.endArray();
}

// ---------------------------------------------------------------------------------------------
// Reading.

namespace od = simdjson::ondemand;

// One entry of a per-entity key table: the key's text, and whether it may be absent from an
// object.
struct Key {
    std::string_view name;
    bool optional = false;
};

// Bit i is set for each required key at index i. For categoryKeys the first four keys are required
// and parentID is optional, giving 0b01111. readFields compares this mask with the keys it saw;
// the limit of 32 matches its 32-bit set.
template <std::size_t N> constexpr std::uint32_t requiredMask(const std::array<Key, N>& keys)
{
    static_assert(N <= 32);
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (!keys[i].optional) {
            mask |= 1u << i;
        }
    }
    return mask;
}

// Each table is in ascending order, matching the writers. Its indexes are the case numbers in the
// matching read function's switch, so moving or inserting an entry means renumbering those cases.
constexpr std::array<Key, 10> libraryKeys = {{{"accounts"}, {"budget"}, {"categories"}, {"currencyCode"}, {"goals"},
    {"investmentTransactions"}, {"scheduled"}, {"securities"}, {"transactions"}, {"version"}}};
constexpr std::array<Key, 11> accountKeys = {{{"creditLimit", true}, {"id"}, {"institution"}, {"interestRate", true},
    {"isClosed"}, {"lowBalanceAlert", true}, {"name"}, {"notes"}, {"openingBalance"}, {"openingDate"}, {"type"}}};
constexpr std::array<Key, 5> categoryKeys = {{{"id"}, {"isTaxRelated"}, {"kind"}, {"name"}, {"parentID", true}}};
constexpr std::array<Key, 14> transactionKeys = {{{"accountID"}, {"amount"}, {"categoryID", true}, {"checkNumber"},
    {"cleared"}, {"date"}, {"id"}, {"importID", true}, {"memo"}, {"payee"}, {"splits"}, {"tags"},
    {"transferAccountID", true}, {"transferID", true}}};
constexpr std::array<Key, 4> splitKeys = {{{"amount"}, {"categoryID", true}, {"id"}, {"memo"}}};
constexpr std::array<Key, 6> securityKeys = {{{"id"}, {"kind"}, {"name"}, {"price"}, {"priceHistory"}, {"symbol"}}};
constexpr std::array<Key, 2> pricePointKeys = {{{"date"}, {"price"}}};
constexpr std::array<Key, 10> investmentKeys = {{{"accountID"}, {"action"}, {"amount"}, {"commission"}, {"date"},
    {"id"}, {"memo"}, {"price"}, {"securityID", true}, {"shares"}}};
constexpr std::array<Key, 11> scheduledKeys = {{{"accountID"}, {"amount"}, {"autoEnter"}, {"categoryID", true},
    {"endDate", true}, {"frequency"}, {"id"}, {"memo"}, {"nextDate"}, {"payee"}, {"transferAccountID", true}}};
constexpr std::array<Key, 6> goalKeys
    = {{{"id"}, {"name"}, {"saved"}, {"symbolName"}, {"target"}, {"targetDate", true}}};

// Short texts (payees, memos, tags, names) repeat across a library: equal texts share one
// QString, which keeps a large decoded library well below the size of its document. The keys
// are copies: the reader gives parts of the document back as it goes.
class Interner
{
public:
    // The table starts at 16 slots. find() masks with size - 1, so the size must stay a power of
    // two, which doubling in grow() keeps.
    Interner()
        : m_slots(16)
    {
    }

    // Returns one shared QString for all equal UTF-8 texts. Empty text gives a null QString
    // without touching the table. Text over maxLength bytes is converted every time and never
    // stored, so long notes cannot fill the table.
    QString operator()(std::string_view utf8)
    {
        if (utf8.empty()) {
            return {};
        }
        if (utf8.size() > maxLength) {
            return fromUtf8(utf8);
        }
        // The hash is stored in the slot, so grow() can place entries again without rehashing
        // their text.
        const std::size_t hash = std::hash<std::string_view>()(utf8);
        Slot& slot = find(m_slots, hash, utf8);
        if (slot.used) {
            return slot.text;
        }
        QString text = fromUtf8(utf8);
        // A full table keeps what it has; the rest are read unshared.
        if (m_count < maxEntries) {
            // Once maxEntries texts are stored, new texts still come back correctly, just as
            // separate strings.
            slot = {true, hash, std::string(utf8), text};
            // The table grows once more than half its slots are used. With 16 slots, storing the
            // ninth text gives 9 * 2 = 18 > 16, and the table doubles to 32.
            if (++m_count * 2 > m_slots.size()) {
                grow();
            }
        }
        return text;
    }

private:
    // Texts longer than this many bytes are not interned.
    static constexpr std::size_t maxLength = 64;
    // At most this many texts (32768) are stored; later new texts are converted each time they
    // appear.
    static constexpr std::size_t maxEntries = 1 << 15;

    static QString fromUtf8(std::string_view utf8)
    {
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }

    struct Slot {
        bool used = false;
        std::size_t hash = 0;
        std::string key;
        QString text;
    };

    // The slot holding `key`, or the empty one where it belongs (the table is never full).
    static Slot& find(std::vector<Slot>& table, std::size_t hash, std::string_view key)
    {
        // Linear probing starts from the hash's low bits. The loop always ends, because grow()
        // keeps at least half the slots empty. The stored hash is compared before the key, which
        // skips most byte-by-byte comparisons.
        const std::size_t mask = table.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = table[i];
            if (!slot.used || (slot.hash == hash && slot.key == key)) {
                return slot;
            }
        }
    }

    // Doubles the table, so it stays at most half full and probes stay short.
    void grow()
    {
        std::vector<Slot> larger(m_slots.size() * 2);
        for (Slot& slot : m_slots) {
            if (slot.used) {
                // Each slot is placed by its stored hash and moved, not copied, into the larger
                // table; the old table is then dropped whole.
                find(larger, slot.hash, slot.key) = std::move(slot);
            }
        }
        m_slots = std::move(larger);
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

// Holds each byte's value as a hex digit in either letter case, or -1 for any other byte.
// parseUuid relies on the -1 being negative.
constexpr std::array<std::int8_t, 256> hexDigits = [] {
    std::array<std::int8_t, 256> table {};
    table.fill(-1);
    for (int c = 0; c < 10; ++c) {
        table['0' + c] = static_cast<std::int8_t>(c);
    }
    for (int c = 0; c < 6; ++c) {
        table['A' + c] = static_cast<std::int8_t>(10 + c);
        table['a' + c] = static_cast<std::int8_t>(10 + c);
    }
    return table;
}();

// The 36-character 8-4-4-4-12 form, either letter case, nothing else (no braces).
std::optional<QUuid> parseUuid(std::string_view text)
{
    // The length test comes first, so every index used below lies inside the text. Bytes 8, 13, 18
    // and 23 must be dashes; the 32 hex digits sit in pairs at `starts`.
    if (text.size() != 36) {
        return std::nullopt;
    }
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
        return std::nullopt;
    }
    // Where each byte's two digits start.
    static constexpr std::array<std::uint8_t, 16> starts = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    std::array<std::uint8_t, 16> bytes;
    int invalid = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        const int high = hexDigits[static_cast<unsigned char>(text[starts[i]])];
        const int low = hexDigits[static_cast<unsigned char>(text[starts[i] + 1])];
        // The value -1 has the sign bit set, so a single bad digit anywhere leaves `invalid`
        // negative after the loop. Any bytes built from bad digits in the meantime are thrown
        // away.
        invalid |= high | low; // negative if either is not a digit
        // `low & 0xF` keeps a bad low digit's -1 from spilling into the high nibble. The pair "a7"
        // gives (10 << 4) | 7 = 0xA7.
        bytes[i] = static_cast<std::uint8_t>((high << 4) | (low & 0xF));
    }
    if (invalid < 0) {
        return std::nullopt;
    }
    QUuid id;
    // QUuid holds the first three groups as integers built most significant byte first, and the
    // last eight bytes as they stand. The leading digits "12345678" therefore become data1 =
    // 0x12345678.
    id.data1 = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
    id.data2 = static_cast<ushort>(bytes[4] << 8 | bytes[5]);
    id.data3 = static_cast<ushort>(bytes[6] << 8 | bytes[7]);
    std::memcpy(id.data4, bytes.data() + 8, 8);
    return id;
}

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only called on parts allDigits has already checked, each at most four digits long, so the value
// always fits an int.
int digitsValue(std::string_view text)
{
    int value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// Exactly "YYYY-MM-DDTHH:MM:SSZ": UTC, whole seconds, no fraction, no other offset.
std::optional<Instant> parseDate(std::string_view text)
{
    // The fixed separators are checked first, then that all six fields are plain digits. No sign,
    // fraction, lower-case letter or other offset can get past these two steps.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':'
        || text[19] != 'Z') {
        return std::nullopt;
    }
    const std::string_view parts[] = {text.substr(0, 4), text.substr(5, 2), text.substr(8, 2), text.substr(11, 2),
        text.substr(14, 2), text.substr(17, 2)};
    for (const std::string_view part : parts) {
        if (!allDigits(part)) {
            return std::nullopt;
        }
    }
    const int year = digitsValue(parts[0]);
    const int month = digitsValue(parts[1]);
    const int day = digitsValue(parts[2]);
    const int hour = digitsValue(parts[3]);
    const int minute = digitsValue(parts[4]);
    const int second = digitsValue(parts[5]);
    // The day is bounded by CivilDate::daysInMonth for that year and month. Hours stop at 23, and
    // minutes and seconds at 59. Year 0000 is accepted, matching the writer's clamped range.
    if (month < 1 || month > 12 || day < 1 || day > CivilDate::daysInMonth(year, month) || hour > 23 || minute > 59
        || second > 59) {
        return std::nullopt;
    }
    const std::int64_t days = CivilDate {year, month, day}.days();
    // A time of 05:30:15 adds 5 * 3600 + 30 * 60 + 15 = 19815 seconds to the start of the day
    // given by CivilDate.
    return Instant::fromSeconds(days * CivilDate::secondsPerDay + hour * 3600 + minute * 60 + second);
}

// The JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
struct NumberShape {
    bool valid = false;
    bool integer = false; // no fraction and no exponent
    int significantDigits = 0; // from the first non-zero digit to the last, in the mantissa
};

// Worked example: "-0.00120e5" has its leading 0 at mantissa position 0 and its fraction digits at
// positions 1 to 5. The first non-zero digit is at 3 and the last at 4, so significantDigits is 2
// and integer is false. Exponent digits never count.
NumberShape numberShape(std::string_view s)
{
    NumberShape shape;
    std::size_t i = 0;
    const auto digitAt = [&](std::size_t at) { return at < s.size() && s[at] >= '0' && s[at] <= '9'; };
    int firstNonZero = -1;
    int lastNonZero = -1;
    int position = 0;
    const auto mantissaDigit = [&](char c) {
        if (c != '0') {
            if (firstNonZero < 0) {
                firstNonZero = position;
            }
            lastNonZero = position;
        }
        ++position;
    };
    if (i < s.size() && s[i] == '-') {
        ++i;
    }
    if (!digitAt(i)) {
        return shape;
    }
    // A leading zero ends the integer part. In "01" the 1 is left unconsumed, and the final length
    // test then makes the token invalid.
    if (s[i] == '0') {
        mantissaDigit(s[i++]);
    } else {
        while (digitAt(i)) {
            mantissaDigit(s[i++]);
        }
    }
    shape.integer = true;
    if (i < s.size() && s[i] == '.') {
        shape.integer = false;
        ++i;
        if (!digitAt(i)) {
            return shape;
        }
        while (digitAt(i)) {
            mantissaDigit(s[i++]);
        }
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        shape.integer = false;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        if (!digitAt(i)) {
            return shape;
        }
        while (digitAt(i)) {
            ++i;
        }
    }
    // Any byte after a well-formed prefix, such as a trailing letter, makes the whole token
    // invalid.
    shape.valid = i == s.size();
    // Zero in any spelling ("0", "-0.000") has no non-zero digit and so counts 0 significant
    // digits.
    shape.significantDigits = firstNonZero < 0 ? 0 : lastNonZero - firstNonZero + 1;
    return shape;
}

// The raw token simdjson gives for a scalar can carry the whitespace that follows it. This drops
// the four JSON whitespace characters from the end, so the token can be checked and shown exactly.
std::string_view trimTrailingSpace(std::string_view token)
{
    while (!token.empty()
        && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r')) {
        token.remove_suffix(1);
    }
    return token;
}

// A piece of outside text for an error message: at most 40 characters, control characters
// shown as "?".
QString quoted(std::string_view text)
{
    // At most 160 bytes are decoded, which is enough for 40 characters of any UTF-8 text, so a
    // huge token costs little. A longer result is cut to 40 characters with an ellipsis added.
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(std::min<std::size_t>(text.size(), 160)));
    if (shown.size() > 40) {
        shown = shown.left(40) + QStringLiteral("…");
    }
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control) {
            c = u'?';
        }
    }
    return QStringLiteral("“") + shown + QStringLiteral("”");
}

// Memory running out says nothing about the document: it must not pass for a damaged file.
void refuseMemoryFailure(simdjson::error_code error)
{
    if (error == simdjson::MEMALLOC) {
        throw std::bad_alloc();
    }
}

// Maps a simdjson error code to the phrase that follows the fixed prefix of the user-facing
// message. Any code not listed falls to the generic text.
QString describe(simdjson::error_code error)
{
    switch (error) {
    case simdjson::EMPTY:
        return QStringLiteral("the file holds no JSON document");
    case simdjson::UTF8_ERROR:
        return QStringLiteral("the text is not valid UTF-8");
    case simdjson::UNESCAPED_CHARS:
        return QStringLiteral("a text holds an unescaped control character");
    case simdjson::UNCLOSED_STRING:
        return QStringLiteral("a text is not closed");
    case simdjson::STRING_ERROR:
        return QStringLiteral("a text holds an invalid escape");
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR:
        return QStringLiteral("a value is not valid JSON");
    case simdjson::CAPACITY:
    case simdjson::MEMALLOC:
        return QStringLiteral("the file is too large to read");
    case simdjson::DEPTH_ERROR:
        return QStringLiteral("the document is nested too deeply");
    default:
        return QStringLiteral("the JSON is malformed");
    }
}

// The top-level members whose values are lists of entities: the ones a large library's size is in.
constexpr std::array<std::string_view, 7> entityListKeys
    = {"accounts", "categories", "goals", "investmentTransactions", "scheduled", "securities", "transactions"};

// Reads one Library from a parsed on-demand document. The on-demand parser gives each value once
// and in order, so each read method consumes its value once, as it goes. m_path and m_depth follow
// the nesting so that fail() can say where a fault lies, and m_texts shares repeated texts across
// the whole read.
class Reader
{
public:
    // A document read through its outline: the reader reads the skeleton, and each outlined list
    // in place in the document, window by window, framing each window in the document's own
    // separator bytes and giving back the pages it has read.
    struct Windowed {
        // This is the whole original buffer. readWindows writes brackets into it and releases its
        // pages as it goes.
        char* document = nullptr;
        // Bytes readable from `document` (its size and padding).
        std::size_t capacity = 0;
        // The outline gives the skeleton's offsets, the windows of each moved list, and the
        // mapping from skeleton offsets back to document offsets.
        const LibraryOutline* outline = nullptr;
        // Where the next pages to give back start.
        char* released = nullptr;
    };

    // `begin` is where `document`'s text starts: the skeleton's, when `windowed` is given.
    Reader(const char* begin, od::document& document, Windowed* windowed = nullptr)
        : m_begin(begin)
        , m_document(&document)
        , m_windowed(windowed)
    {
    }

    Library readLibrary()
    {
        // The root must be an object; a scalar or array root is refused before any field is read.
        const od::json_type type = check(m_document->type());
        if (type != od::json_type::object) {
            fail(QStringLiteral("the document is not a JSON object"));
        }
        Library library;
        // All ten library keys are required; each case index here is that key's position in
        // libraryKeys.
        readFields(check(m_document->get_object()), libraryKeys, [&](std::size_t index, od::value& v) {
            switch (index) {
            case 0:
                library.accounts = readList<Account>(v, &Reader::readAccount);
                break;
            case 1:
                library.budget = readBudget(v);
                break;
            case 2:
                library.categories = readList<Category>(v, &Reader::readCategory);
                break;
            case 3:
                library.currencyCode = readString(v);
                break;
            case 4:
                library.goals = readList<SavingsGoal>(v, &Reader::readGoal);
                break;
            case 5:
                library.investmentTransactions = readList<InvestmentTransaction>(v, &Reader::readInvestment);
                break;
            case 6:
                library.scheduled = readList<ScheduledTransaction>(v, &Reader::readScheduled);
                break;
            case 7:
                library.securities = readList<Security>(v, &Reader::readSecurity);
                break;
            case 8:
                library.transactions = readList<Transaction>(v, &Reader::readTransaction);
                break;
            case 9:
                library.version = readVersion(v);
                break;
            }
        });
        // Past the document's end the location is out of bounds; any other answer is more text.
        const char* rest = nullptr;
        // current_location reports OUT_OF_BOUNDS only once the iterator has passed the last token.
        // A second value after the closing brace therefore fails here.
        if (m_document->current_location().get(rest) != simdjson::OUT_OF_BOUNDS) {
            fail(QStringLiteral("there is more text after the document"));
        }
        return library;
    }

private:
    // A key of an object, or an index into an array.
    struct Step {
        std::string_view key;
        std::size_t index = 0;
        bool isIndex = false;
    };

    // Names one step of the path to the value being read, for as long as it is read.
    class PathGuard
    {
    public:
        // m_path is sized maxDepth + 8, and skipUnknown stops past maxDepth, so the index stays
        // inside the array. The destructor pops the step on the way out, including when fail()
        // throws.
        PathGuard(Reader& reader, Step step)
            : m_reader(reader)
        {
            m_reader.m_path[m_reader.m_depth++] = step;
        }
        ~PathGuard() { --m_reader.m_depth; }
        PathGuard(const PathGuard&) = delete;
        PathGuard& operator=(const PathGuard&) = delete;

    private:
        Reader& m_reader;
    };

    // Joins the path and the parser's position into one message. Reading the amount of the first
    // split in transactions entry 12 gives "(at transactions[12].splits[0].amount, byte N)". Keys
    // are joined with dots and indexes with brackets; either part is left out when it is unknown.
    [[noreturn]] void fail(const QString& fault)
    {
        QString where;
        for (const Step& step : std::span(m_path.data(), m_depth)) {
            if (step.isIndex) {
                where += QStringLiteral("[%1]").arg(step.index);
            } else {
                if (!where.isEmpty()) {
                    where += u'.';
                }
                where += quotedKey(step.key);
            }
        }
        QString location;
        const char* at = nullptr;
        // current_location fails once the iterator is past the end; then only the path is shown.
        if (m_document->current_location().get(at) == simdjson::SUCCESS) {
            if (const auto offset = documentOffset(at)) {
                location = QStringLiteral("byte %1").arg(*offset);
            }
        }
        QString place = where.isEmpty() ? QString() : QStringLiteral("at ") + where;
        if (!location.isEmpty()) {
            place += (place.isEmpty() ? QString() : QStringLiteral(", ")) + location;
        }
        throw LibraryDecodingError(LibraryDecodingError::Reason::damaged,
            QStringLiteral("The library data isn’t in the correct format: ") + fault
                + (place.isEmpty() ? QString() : QStringLiteral(" (") + place + u')') + u'.');
    }

    // Where `at`, a place in the text being read, lies in the document.
    std::optional<std::size_t> documentOffset(const char* at) const
    {
        // A position inside the original buffer, which is where windows are read, is already a
        // document offset. A position in the skeleton is mapped back through the outline, because
        // the skeleton's offsets differ from the document's.
        const auto address = reinterpret_cast<std::uintptr_t>(at);
        if (m_windowed != nullptr) {
            const auto document = reinterpret_cast<std::uintptr_t>(m_windowed->document);
            if (address >= document && address < document + m_windowed->capacity) {
                return address - document;
            }
        }
        const auto begin = reinterpret_cast<std::uintptr_t>(m_begin);
        // A pointer before m_begin lies in neither text, so no byte is reported.
        if (address < begin) {
            return std::nullopt;
        }
        return m_windowed != nullptr ? m_windowed->outline->documentOffset(address - begin) : address - begin;
    }

    // A key made of ASCII letters, digits and underscores, at most 40 long, is shown bare, e.g.
    // transactions. Any other key goes through quoted(), so odd or long keys from the document
    // come out bounded and without control characters.
    static QString quotedKey(std::string_view key)
    {
        const bool plain = std::all_of(key.begin(), key.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
        return plain && key.size() <= 40 ? QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()))
                                         : quoted(key);
    }

    // Unwraps a simdjson result or stops the read. A memory error becomes std::bad_alloc; any
    // other error becomes a damaged-document error at the current path.
    template <typename T> T check(simdjson::simdjson_result<T>&& result)
    {
        T value;
        if (const auto error = std::move(result).get(value); error != simdjson::SUCCESS) {
            failOn(error);
        }
        return value;
    }

    [[noreturn]] void failOn(simdjson::error_code error)
    {
        refuseMemoryFailure(error);
        fail(describe(error));
    }

    od::json_type typeOf(od::value& v) { return check(v.type()); }

    // Gives the words used in messages such as "expected an object, found a number".
    static QString typeName(od::json_type type)
    {
        switch (type) {
        case od::json_type::array:
            return QStringLiteral("an array");
        case od::json_type::object:
            return QStringLiteral("an object");
        case od::json_type::number:
            return QStringLiteral("a number");
        case od::json_type::string:
            return QStringLiteral("a text");
        case od::json_type::boolean:
            return QStringLiteral("true or false");
        case od::json_type::null:
            return QStringLiteral("null");
        }
        return {};
    }

    // A null in place of a required value gets its own message. The null is consumed first, so a
    // misspelt atom that merely starts with n is reported as invalid JSON instead.
    void expect(od::value& v, od::json_type expected)
    {
        const od::json_type type = typeOf(v);
        if (type == expected) {
            return;
        }
        if (type == od::json_type::null) {
            consumeNull(v);
            fail(QStringLiteral("a value is required, not null"));
        }
        fail(QStringLiteral("expected %1, found %2").arg(typeName(expected), typeName(type)));
    }

    void consumeNull(od::value& v)
    {
        if (!check(v.is_null())) {
            fail(describe(simdjson::N_ATOM_ERROR));
        }
    }

    // True (and the null consumed) when an optional value is given as null.
    bool isNull(od::value& v)
    {
        // Any non-null value is left unconsumed, so the caller's reader can still take it.
        if (typeOf(v) != od::json_type::null) {
            return false;
        }
        consumeNull(v);
        return true;
    }

    // A key without escapes is read in place; only one with a backslash is unescaped.
    std::string_view keyOf(od::field& field)
    {
        // raw() points just past the key's opening quote in the document, and the parser has
        // already located the closing quote. The scan therefore stops at the first quote, unless a
        // backslash comes first. An escaped quote is always preceded by its backslash, so it takes
        // the unescaping path.
        const char* const start = field.key().raw();
        for (const char* p = start;; ++p) {
            if (*p == '"') {
                return {start, static_cast<std::size_t>(p - start)};
            }
            if (*p == '\\') {
                return check(field.unescaped_key());
            }
        }
    }

    template <std::size_t N, typename OnField>
    void readFields(od::object object, const std::array<Key, N>& keys, OnField&& onField)
    {
        // Unknown keys are walked and checked but otherwise ignored, so a document with extra keys
        // still loads. A repeated known key is read again, and its later value replaces the
        // earlier one, because every handler assigns.
        constexpr std::size_t none = N;
        std::uint32_t seen = 0;
        std::size_t next = 0;
        for (auto fieldResult : object) {
            od::field field = check(std::move(fieldResult));
            const std::string_view key = keyOf(field);
            // Keys usually come in the written order, so the search starts after the last one found.
            std::size_t index = none;
            // The search is circular and starts from `next`. After matching index 3 of a ten-key
            // table, the following key is compared with index 4 first. Keys in written order cost
            // one comparison each, and any other order still ends within N comparisons.
            for (std::size_t n = 0, i = next; n < N; ++n, i = i + 1 == N ? 0 : i + 1) {
                if (keys[i].name == key) {
                    index = i;
                    next = i + 1 == N ? 0 : i + 1;
                    break;
                }
            }
            if (index == none) {
                // The guard names the unknown key, so a fault found inside its value is placed
                // correctly.
                PathGuard guard(*this, {key});
                skipUnknown(field.value());
                continue;
            }
            PathGuard guard(*this, {keys[index].name});
            onField(index, field.value());
            seen |= 1u << index;
        }
        // `missing` holds the required keys that were not seen. countr_zero picks the lowest one,
        // so the message names the first missing key in table order.
        if (const std::uint32_t missing = requiredMask(keys) & ~seen) {
            const std::string_view name = keys[static_cast<std::size_t>(std::countr_zero(missing))].name;
            fail(QStringLiteral("the required key “%1” is missing")
                     .arg(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))));
        }
    }

    template <std::size_t N, typename OnField>
    void readObject(od::value& v, const std::array<Key, N>& keys, OnField&& onField)
    {
        expect(v, od::json_type::object);
        readFields(check(v.get_object()), keys, std::forward<OnField>(onField));
    }

    // Elements are numbered from 0 in the path, one guard per element while it is read.
    template <typename OnElement> void readArray(od::value& v, OnElement&& onElement)
    {
        expect(v, od::json_type::array);
        od::array array = check(v.get_array());
        std::size_t index = 0;
        for (auto elementResult : array) {
            od::value element = check(std::move(elementResult));
            PathGuard guard(*this, {{}, index, true});
            onElement(element);
            ++index;
        }
    }

    // A list the outline moved out of the skeleton is read from its windows. Any other list, and
    // every list when there is no outline, is read from the array where it stands.
    template <typename T> SharedList<T> readList(od::value& v, T (Reader::*readElement)(od::value&))
    {
        if (const LibraryOutline::List* outlined = outlinedList(v)) {
            return readWindows(v, *outlined, readElement);
        }
        SharedList<T> list;
        readArray(v, [&](od::value& element) { list.push_back((this->*readElement)(element)); });
        return list;
    }

    // The outlined list whose placeholder `v` is, if any.
    const LibraryOutline::List* outlinedList(od::value& v)
    {
        if (m_windowed == nullptr) {
            return nullptr;
        }
        // The value's position in the skeleton identifies it, since the outline records where each
        // moved list's placeholder sits. The subtraction is valid because, with m_windowed set,
        // m_begin is the skeleton's start.
        const auto offset = static_cast<std::size_t>(
            reinterpret_cast<std::uintptr_t>(v.raw_json_token().data()) - reinterpret_cast<std::uintptr_t>(m_begin));
        for (const LibraryOutline::List& list : m_windowed->outline->lists) {
            if (list.skeletonOffset == offset) {
                return &list;
            }
        }
        return nullptr;
    }

    template <typename T>
    SharedList<T> readWindows(od::value& v, const LibraryOutline::List& outlined, T (Reader::*readElement)(od::value&))
    {
        // The placeholder is consumed as an array, its elements ignored, so the skeleton's
        // iterator moves past it before the windows are parsed with the second parser.
        readArray(v, [](od::value&) {}); // the placeholder
        Windowed& windowed = *m_windowed;
        od::document* const skeleton = m_document;
        SharedList<T> list;
        std::size_t index = 0;
        for (std::size_t w = 0; w < outlined.windows.size(); ++w) {
            const LibraryOutline::Window& window = outlined.windows[w];
            // The window's first and last bytes are separators in the document. Overwritten with
            // brackets, they make the elements between them one JSON array, read in place without
            // copying. The buffer is changed by this, which is why decode only takes this path
            // with a detached buffer.
            windowed.document[window.open] = '[';
            windowed.document[window.close] = ']';
            od::document part;
            // The view may read up to the buffer's capacity, giving simdjson the padding it needs
            // past the window's end.
            const simdjson::padded_string_view text(
                windowed.document + window.open, window.close + 1 - window.open, windowed.capacity - window.open);
            if (const auto error = m_windowParser.iterate(text).get(part); error != simdjson::SUCCESS) {
                failOn(error);
            }
            // While a window is read, fail() asks this document for its position; the skeleton is
            // put back afterwards.
            m_document = &part;
            for (auto elementResult : check(part.get_array())) {
                od::value element = check(std::move(elementResult));
                // The index carries on across windows, so paths number the whole list: if the
                // first window held 300 elements, the next window's first element is [300].
                PathGuard guard(*this, {{}, index, true});
                list.push_back((this->*readElement)(element));
                ++index;
            }
            m_document = skeleton;
            // Nothing before the next window's first byte is read again.
            const std::size_t next = w + 1 < outlined.windows.size() ? outlined.windows[w + 1].open : window.close;
            windowed.released = LibraryOutline::releasePages(windowed.released, windowed.document + next);
        }
        return list;
    }

    // Walks a value the reader does not know, so that it is checked as strictly as the rest.
    void skipUnknown(od::value& v)
    {
        // Recursion here follows the document's own nesting, so it is capped at
        // LibraryJson::maxDepth; that cap also keeps m_path in bounds.
        if (m_depth > static_cast<std::size_t>(LibraryJson::maxDepth)) {
            fail(describe(simdjson::DEPTH_ERROR));
        }
        switch (typeOf(v)) {
        case od::json_type::object:
            for (auto fieldResult : check(v.get_object())) {
                od::field field = check(std::move(fieldResult));
                const std::string_view key = keyOf(field);
                PathGuard guard(*this, {key});
                skipUnknown(field.value());
            }
            break;
        case od::json_type::array: {
            std::size_t index = 0;
            for (auto elementResult : check(v.get_array())) {
                od::value element = check(std::move(elementResult));
                PathGuard guard(*this, {{}, index++, true});
                skipUnknown(element);
            }
            break;
        }
        case od::json_type::number:
            // numberToken applies the same full JSON number grammar that readDecimal uses for
            // known numbers.
            numberToken(v);
            break;
        case od::json_type::string:
            // get_string checks escapes; its result is not kept.
            check(v.get_string());
            break;
        case od::json_type::boolean:
            check(v.get_bool());
            break;
        case od::json_type::null:
            consumeNull(v);
            break;
        }
    }

    // The text of a string value. One without escapes (nearly all) is used where it stands in
    // the document, already checked as UTF-8 without raw control characters; only one with a
    // backslash is unescaped.
    std::string_view rawString(od::value& v)
    {
        expect(v, od::json_type::string);
        // The raw token is the quoted text, possibly followed by whitespace. A token that does not
        // end in a quote after trimming takes the unescaping path. The view returned from the fast
        // path points into the document text, so it is valid only while that text is.
        const std::string_view token = trimTrailingSpace(v.raw_json_token());
        if (token.size() >= 2 && token.back() == '"') {
            const std::string_view content = token.substr(1, token.size() - 2);
            if (content.find('\\') == std::string_view::npos) {
                return content;
            }
        }
        // Only a string with a backslash gets here, unescaped by simdjson.
        return check(v.get_string());
    }

    // Every plain text field goes through the interner, so equal texts share one QString.
    QString readString(od::value& v) { return m_texts(rawString(v)); }

    bool readBool(od::value& v)
    {
        expect(v, od::json_type::boolean);
        return check(v.get_bool());
    }

    QUuid readUuid(od::value& v)
    {
        const std::string_view text = rawString(v);
        const auto id = parseUuid(text);
        if (!id) {
            // The offending text is shown through quoted(), so a long or odd value stays short in
            // the message.
            fail(quoted(text) + QStringLiteral(" is not a UUID"));
        }
        return *id;
    }

    Instant readDate(od::value& v)
    {
        const std::string_view text = rawString(v);
        const auto date = parseDate(text);
        if (!date) {
            fail(quoted(text) + QStringLiteral(" is not a date of the form 2026-03-01T05:00:00Z"));
        }
        return *date;
    }

    // The number's own text, checked against the JSON grammar.
    std::pair<std::string_view, NumberShape> numberToken(od::value& v)
    {
        // The token is checked against the grammar after trimming, so a number followed by
        // whitespace still passes.
        const std::string_view token = trimTrailingSpace(v.raw_json_token());
        const NumberShape shape = numberShape(token);
        if (!shape.valid) {
            fail(quoted(token) + QStringLiteral(" is not a valid number"));
        }
        return {token, shape};
    }

    Decimal readDecimal(od::value& v)
    {
        expect(v, od::json_type::number);
        const auto [token, shape] = numberToken(v);
        // More digits than a Decimal holds would be rounded: refuse rather than change the amount.
        if (shape.significantDigits > Decimal::maxDigits) {
            fail(QStringLiteral("a number has more than %1 significant digits").arg(Decimal::maxDigits));
        }
        std::optional<Decimal> value;
        // Decimal::parse signals failure by throwing DecimalError. That case and a parsed value
        // outside isStorable end in the same out-of-range message, so the reader refuses exactly
        // what the writer would refuse to write.
        try {
            value = Decimal::parse(token);
        } catch (const DecimalError&) {
        }
        if (value && !LibraryJson::isStorable(*value)) {
            value.reset();
        }
        if (!value) {
            fail(quoted(token) + QStringLiteral(" is out of range"));
        }
        return *value;
    }

    std::int64_t readVersion(od::value& v)
    {
        expect(v, od::json_type::number);
        const auto [token, shape] = numberToken(v);
        std::int64_t version = 0;
        // The integer test rules out "1.0" and "1e0", though both equal 1. A value past the int64
        // range makes from_chars report an error. A negative version passes here, and decodePadded
        // only compares versions against currentVersion.
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), version);
        if (!shape.integer || error != std::errc() || end != token.data() + token.size()) {
            fail(quoted(token) + QStringLiteral(" is not a whole number"));
        }
        return version;
    }

    template <RawEnum E> E readEnum(od::value& v)
    {
        const std::string_view text = rawString(v);
        // fromRaw is the inverse of the rawName used by writeEnum; any text it does not know gives
        // an empty result.
        const auto value = fromRaw<E>(text);
        if (!value) {
            fail(quoted(text) + QStringLiteral(" is not one of the allowed values"));
        }
        return *value;
    }

    // A null gives nullopt; any other value goes through the given reader, so a value of the wrong
    // type still fails.
    template <typename T, typename Read> std::optional<T> optional(od::value& v, Read read)
    {
        if (isNull(v)) {
            return std::nullopt;
        }
        return (this->*read)(v);
    }
    std::optional<QUuid> optionalUuid(od::value& v) { return optional<QUuid>(v, &Reader::readUuid); }
    std::optional<Decimal> optionalDecimal(od::value& v) { return optional<Decimal>(v, &Reader::readDecimal); }
    std::optional<Instant> optionalDate(od::value& v) { return optional<Instant>(v, &Reader::readDate); }

    QHash<QUuid, Decimal> readBudget(od::value& v)
    {
        QHash<QUuid, Decimal> budget;
        std::optional<QUuid> pendingID;
        // Elements alternate: an id, then its amount. Ids need not be sorted. A repeated id keeps
        // the later amount, because QHash::insert replaces an existing entry.
        readArray(v, [&](od::value& element) {
            if (!pendingID) {
                pendingID = readUuid(element);
            } else {
                budget.insert(*pendingID, readDecimal(element));
                pendingID.reset();
            }
        });
        // An id left waiting at the end has no amount to pair with.
        if (pendingID) {
            fail(QStringLiteral("the budget has an odd number of elements"));
        }
        return budget;
    }

    Account readAccount(od::value& v)
    {
        Account a;
        // Each case index is the key's position in accountKeys; the three optional figures accept
        // null or absence.
        readObject(v, accountKeys, [&](std::size_t index, od::value& f) {
            switch (index) {
            case 0:
                a.creditLimit = optionalDecimal(f);
                break;
            case 1:
                a.id = readUuid(f);
                break;
            case 2:
                a.institution = readString(f);
                break;
            case 3:
                a.interestRate = optionalDecimal(f);
                break;
            case 4:
                a.isClosed = readBool(f);
                break;
            case 5:
                a.lowBalanceAlert = optionalDecimal(f);
                break;
            case 6:
                a.name = readString(f);
                break;
            case 7:
                a.notes = readString(f);
                break;
            case 8:
                a.openingBalance = readDecimal(f);
                break;
            case 9:
                a.openingDate = readDate(f);
                break;
            case 10:
                a.type = readEnum<AccountType>(f);
                break;
            }
        });
        return a;
    }

    Category readCategory(od::value& v)
    {
        Category c;
        readObject(v, categoryKeys, [&](std::size_t index, od::value& f) {
            switch (index) {
            case 0:
                c.id = readUuid(f);
                break;
            case 1:
                c.isTaxRelated = readBool(f);
                break;
            case 2:
                c.kind = readEnum<CategoryKind>(f);
                break;
            case 3:
                c.name = readString(f);
                break;
            case 4:
                c.parentID = optionalUuid(f);
                break;
            }
        });
        return c;
    }

    Split readSplit(od::value& v)
    {
        Split s;
        readObject(v, splitKeys, [&](std::size_t index, od::value& f) {
            switch (index) {
            case 0:
                s.amount = readDecimal(f);
                break;
            case 1:
                s.categoryID = optionalUuid(f);
                break;
            case 2:
                s.id = readUuid(f);
                break;
            case 3:
                s.memo = readString(f);
                break;
            }
        });
        return s;
    }

    Transaction readTransaction(od::value& v)
    {
        Transaction t;
        readObject(v, transactionKeys, [&](std::size_t index, od::value& f) {
            switch (index) {
            case 0:
                t.accountID = readUuid(f);
                break;
            case 1:
                t.amount = readDecimal(f);
                break;
            case 2:
                t.categoryID = optionalUuid(f);
                break;
            case 3:
                // checkNumber and importID become packed text and are not interned. The raw view
                // is converted at once, before the reader moves on.
                t.checkNumber = PackedText::fromUtf8(rawString(f));
                break;
            case 4:
                t.cleared = readEnum<ClearedState>(f);
                break;
            case 5:
                t.date = readDate(f);
                break;
            case 6:
                t.id = readUuid(f);
                break;
            case 7:
                // Statement identifiers are unique: no use sharing them.
                t.importID = isNull(f) ? OptionalText() : OptionalText::fromUtf8(rawString(f));
                break;
            case 8:
                t.memo = readString(f);
                break;
            case 9:
                t.payee = readString(f);
                break;
            case 10:
                // Gathered first, so the entry's list is made in one allocation.
                m_splits.clear();
                readArray(f, [&](od::value& element) { m_splits.push_back(readSplit(element)); });
                t.splits = PackedList<Split>(m_splits.begin(), m_splits.end());
                break;
            case 11:
                m_tags.clear();
                readArray(f, [&](od::value& element) { m_tags.push_back(readString(element)); });
                t.tags = PackedList<QString>(m_tags.begin(), m_tags.end());
                break;
            case 12:
                t.transferAccountID = optionalUuid(f);
                break;
            case 13:
                t.transferID = optionalUuid(f);
                break;
            }
        });
        return t;
    }

    PricePoint readPricePoint(od::value& v)
    {
        PricePoint p;
        readObject(v, pricePointKeys, [&](std::size_t index, od::value& f) {
            if (index == 0) {
                p.date = readDate(f);
            } else {
                p.price = readDecimal(f);
            }
        });
        return p;
    }

    Security readSecurity(od::value& v)
    {
        Security s;
        readObject(v, securityKeys, [&](std::size_t index, od::value& f) {
            switch (index) {
            case 0:
                s.id = readUuid(f);
                break;
            case 1:
                s.kind = readEnum<SecurityKind>(f);
                break;
            case 2:
                s.name = readString(f);
                break;
            case 3:
                s.price = readDecimal(f);
                break;
            case 4:
                // The history is cleared first, so a repeated key does not append to an earlier
                // one. squeeze() then drops the capacity that append left spare.
                s.priceHistory.clear();
                readArray(f, [&](od::value& element) { s.priceHistory.append(readPricePoint(element)); });
                s.priceHistory.squeeze();
                break;
            case 5:
                s.symbol = readString(f);
                break;
            }
        });
        return s;
    }

    InvestmentTransaction readInvestment(od::value& v)
    {
        InvestmentTransaction t;
        readObject(v, investmentKeys, [&](std::size_t index, od::value& f) {
            switch (index) {
            case 0:
                t.accountID = readUuid(f);
                break;
            case 1:
                t.action = readEnum<InvestmentAction>(f);
                break;
            case 2:
                t.amount = readDecimal(f);
                break;
            case 3:
                t.commission = readDecimal(f);
                break;
            case 4:
                t.date = readDate(f);
                break;
            case 5:
                t.id = readUuid(f);
                break;
            case 6:
                t.memo = readString(f);
                break;
            case 7:
                t.price = readDecimal(f);
                break;
            case 8:
                t.securityID = optionalUuid(f);
                break;
            case 9:
                t.shares = readDecimal(f);
                break;
            }
        });
        // Each figure may lie in range while their product does not: no edit stores such an
        // entry, and every total made from it would be wrong.
        if (!LibraryJson::isStorable(t)) {
            fail(QStringLiteral("an investment entry’s cost or proceeds are out of range"));
        }
        return t;
    }

    ScheduledTransaction readScheduled(od::value& v)
    {
        ScheduledTransaction s;
        readObject(v, scheduledKeys, [&](std::size_t index, od::value& f) {
            switch (index) {
            case 0:
                s.accountID = readUuid(f);
                break;
            case 1:
                s.amount = readDecimal(f);
                break;
            case 2:
                s.autoEnter = readBool(f);
                break;
            case 3:
                s.categoryID = optionalUuid(f);
                break;
            case 4:
                s.endDate = optionalDate(f);
                break;
            case 5:
                s.frequency = readEnum<Frequency>(f);
                break;
            case 6:
                s.id = readUuid(f);
                break;
            case 7:
                s.memo = readString(f);
                break;
            case 8:
                s.nextDate = readDate(f);
                break;
            case 9:
                s.payee = readString(f);
                break;
            case 10:
                s.transferAccountID = optionalUuid(f);
                break;
            }
        });
        return s;
    }

    SavingsGoal readGoal(od::value& v)
    {
        SavingsGoal g;
        readObject(v, goalKeys, [&](std::size_t index, od::value& f) {
            switch (index) {
            case 0:
                g.id = readUuid(f);
                break;
            case 1:
                g.name = readString(f);
                break;
            case 2:
                g.saved = readDecimal(f);
                break;
            case 3:
                g.symbolName = readString(f);
                break;
            case 4:
                g.target = readDecimal(f);
                break;
            case 5:
                g.targetDate = optionalDate(f);
                break;
            }
        });
        return g;
    }

    const char* m_begin;
    od::document* m_document;
    Windowed* m_windowed;
    od::parser m_windowParser;
    // The known structure is five levels deep; unknown values stop at maxDepth.
    std::array<Step, LibraryJson::maxDepth + 8> m_path {};
    std::size_t m_depth = 0;
    Interner m_texts;
    // Scratch for one entry's split lines and tags.
    std::vector<Split> m_splits;
    std::vector<QString> m_tags;
};

// Parses `input`, which is the whole document or, when `windowed` is given, the skeleton, and then
// reads it. A parse error found at the start gets the same message prefix fail() uses, but no path
// or byte. The version is compared only after the whole document has been read, so a file that is
// both newer and malformed is reported as damaged.
Library decodePadded(simdjson::padded_string_view input, Reader::Windowed* windowed = nullptr)
{
    od::parser parser;
    od::document document;
    if (const auto error = parser.iterate(input).get(document); error != simdjson::SUCCESS) {
        refuseMemoryFailure(error);
        throw LibraryDecodingError(LibraryDecodingError::Reason::damaged,
            QStringLiteral("The library data isn’t in the correct format: ") + describe(error) + u'.');
    }
    // input.data() is the start of whichever text was parsed, so Reader's offsets are measured
    // from it.
    Library library = Reader(input.data(), document, windowed).readLibrary();
    if (library.version > Library::currentVersion) {
        throw LibraryDecodingError::newerVersion();
    }
    return library;
}

} // namespace

// Zero is always storable. Any other value is storable when its magnitude lies in [smallest,
// largest), with the two bounds built once by Decimal::fromParts. The same test guards both
// writing, through number(), and reading, through readDecimal.
bool LibraryJson::isStorable(const Decimal& value)
{
    static const Decimal largest = Decimal::fromParts(1, 1000);
    static const Decimal smallest = Decimal::fromParts(1, -1000);
    return value.isZero() || (value.magnitude() < largest && value.magnitude() >= smallest);
}

bool LibraryJson::isStorable(const InvestmentTransaction& entry)
{
    // Both the market value and the cash effect must be storable, as well as each figure on its
    // own.
    return isStorable(entry.shares * entry.price) && isStorable(entry.cashEffect());
}

// Runs the writers over the edited library's entity elements that forEachNotSharedWith yields
// against `base`, so the cost follows the size of the edit. The first unstorable number throws
// AmountRangeError from number(). The JSON text is only a by-product and is discarded.
void LibraryJson::checkStorable(const Library& edited, const Library& base)
{
    // The writer itself checks, so this looks at exactly the numbers a save would write.
    JsonWriter w;
    int written = 0;
    const auto check = [&](const auto& list, const auto& baseList, const auto& write) {
        list.forEachNotSharedWith(baseList, [&](const auto& element) {
            write(w, element);
            // take() every 256 elements empties the buffer, so it never grows to the size of a
            // whole document.
            if (++written % 256 == 0) {
                w.take();
            }
        });
    };
    check(edited.accounts, base.accounts, writeAccount);
    check(edited.categories, base.categories, writeCategory);
    check(edited.transactions, base.transactions, writeTransaction);
    check(edited.securities, base.securities, writeSecurity);
    check(edited.investmentTransactions, base.investmentTransactions, writeInvestmentTransaction);
    check(edited.scheduled, base.scheduled, writeScheduled);
    check(edited.goals, base.goals, writeGoal);
    // The budget is checked as a whole whenever its storage is not shared with the base's.
    if (!edited.budget.isSharedWith(base.budget)) {
        for (const Decimal& amount : edited.budget) {
            if (!isStorable(amount)) {
                throw AmountRangeError();
            }
        }
    }
}

namespace
{

// Top-level keys go in the same ascending order as libraryKeys, and all ten are written, since the
// reader requires each of them.
void writeLibrary(JsonWriter& w, const Library& library)
{
    w.beginObject();
    writeArray(w, "accounts", library.accounts, writeAccount);
    writeBudget(w, library.budget);
    writeArray(w, "categories", library.categories, writeCategory);
    w.key("currencyCode");
    w.string(library.currencyCode);
    writeArray(w, "goals", library.goals, writeGoal);
    writeArray(w, "investmentTransactions", library.investmentTransactions, writeInvestmentTransaction);
    writeArray(w, "scheduled", library.scheduled, writeScheduled);
    writeArray(w, "securities", library.securities, writeSecurity);
    writeArray(w, "transactions", library.transactions, writeTransaction);
    w.key("version");
    w.integer(library.version);
    w.endObject();
}

} // namespace

QByteArray LibraryJson::encode(const Library& library)
{
    // A little more than a typical document needs, so the buffer rarely grows.
    qsizetype pricePoints = 0;
    for (const Security& security : library.securities) {
        pricePoints += security.priceHistory.size();
    }
    // The per-entity byte counts are estimates. With 1000 transactions and nothing else, the
    // buffer starts at 4096 + 1000 * 480 = 484096 bytes; a low estimate only costs a grow.
    const auto expected
        = static_cast<qsizetype>(4096 + library.transactions.size() * 480 + library.accounts.size() * 400
            + library.categories.size() * 160 + pricePoints * 56 + library.investmentTransactions.size() * 400
            + library.scheduled.size() * 400 + static_cast<std::size_t>(library.budget.size()) * 64);
    JsonWriter w(expected);
    writeLibrary(w, library);
    return w.take();
}

// The library is written into a buffer of about pieceBytes that goes to `sink` each time it fills.
// flush() sends the last partial piece, which would otherwise never reach the sink.
void LibraryJson::encode(const Library& library, const ByteSink& sink, qsizetype pieceBytes)
{
    JsonWriter w(pieceBytes);
    w.setSink(&sink);
    writeLibrary(w, library);
    w.flush();
}

Library LibraryJson::decode(QByteArrayView document)
{
    // simdjson::padded_string copies the bytes into storage with SIMDJSON_PADDING spare bytes
    // after them.
    const simdjson::padded_string padded(document.data(), static_cast<std::size_t>(document.size()));
    return decodePadded(padded);
}

Library LibraryJson::decode(const QByteArray& document)
{
    // A buffer with room to spare after its bytes is read in place; any other is copied.
    if (document.capacity() - document.size() >= static_cast<qsizetype>(simdjson::SIMDJSON_PADDING)) {
        return decodePadded(simdjson::padded_string_view(document.constData(),
            static_cast<std::size_t>(document.size()), static_cast<std::size_t>(document.capacity())));
    }
    return decode(QByteArrayView(document));
}

Library LibraryJson::decode(QByteArray&& document, qsizetype windowBytes)
{
    // The buffer is moved into a local, so the caller's array no longer holds it.
    QByteArray owned = std::move(document);
    const auto size = static_cast<std::size_t>(owned.size());
    const auto capacity = static_cast<std::size_t>(owned.capacity());
    // A buffer shared with another QByteArray (or not owned) must be left as it is.
    if (!owned.isDetached() || capacity - size < simdjson::SIMDJSON_PADDING) {
        return decode(std::as_const(owned));
    }
    // windowBytes is raised to at least 1. The padding figure tells the scan how much spare room
    // each window needs past its end.
    const std::optional<LibraryOutline> outline = LibraryOutline::scan(std::string_view(owned.constData(), size),
        entityListKeys, static_cast<std::size_t>(std::max<qsizetype>(windowBytes, 1)), simdjson::SIMDJSON_PADDING);
    // When scan() gives no outline, the document is read whole in one pass.
    if (!outline) {
        return decode(std::as_const(owned));
    }
    // Releasing starts from the buffer's first byte.
    Reader::Windowed windowed {owned.data(), capacity, &*outline, owned.data()};
    // The skeleton is parsed with the outline's own buffer size as capacity, so its padding lies
    // within that buffer.
    return decodePadded(
        simdjson::padded_string_view(outline->skeleton.data(), outline->skeletonSize, outline->skeleton.size()),
        &windowed);
}

} // namespace tobaru
