/*
 * Tests PackedText, OptionalText and PackedList against the Qt types they stand for. Equality,
 * conversion, size, qHash and ModelHash must all match the Qt value. A copy that is then written
 * to must leave the original unchanged. Each test loops over cases that include empty, non-ASCII
 * and long values.
 */
#include "model/ModelHash.h"
#include "model/PackedList.h"
#include "model/PackedText.h"
#include "model/Split.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <string_view>

using namespace tobaru;

namespace
{

// Builds a ModelHash constructed with 7, adds the value and returns the result. This lets a packed
// value and its Qt counterpart go through the same hashing path.
size_t hashOf(const auto& value)
{
    return ModelHash(7).add(value).result();
}

} // namespace

// Packed texts answer as the QString they stand for, and an optional one as the
// std::optional<QString>; copies share until one is assigned.
TEST(PackedValuesTest, TextsAnswerAsTheirQStringAndCopiesStayApart)
{
    // The cases are a null string, digits, mixed accents with a character outside the BMP and
    // markup characters, 200 ASCII characters, and 200 characters of two UTF-8 bytes each.
    const QString cases[] = {
        QString(),
        QStringLiteral("1042"),
        QString::fromUtf8("Caf\u00e9 \u00dcml\u00e4ut \u00e6\u00f8\u00e5 \U0001F600 &<b>"),
        QString(200, QLatin1Char('w')),
        QString::fromUtf8("\u00e9").repeated(200),
    };
    for (const QString& text : cases) {
        // Only the first 20 characters label the trace, so the 200-character cases stay readable.
        SCOPED_TRACE(text.left(20).toStdString());
        const PackedText packed(text);
        EXPECT_EQ(packed.isEmpty(), text.isEmpty());
        // size() must count UTF-16 units as QString does, so the character outside the BMP counts
        // as two.
        EXPECT_EQ(packed.size(), text.size());
        EXPECT_EQ(packed, text);
        EXPECT_EQ(QString(packed), text);
        EXPECT_EQ(QStringView(packed), QStringView(text));
        // A round trip through UTF-8 in a std::string must give back an equal packed text.
        EXPECT_EQ(PackedText::fromUtf8(text.toUtf8().toStdString()), packed);
        // Both the Qt hash with seed 3 and ModelHash must equal the QString's hashes.
        EXPECT_EQ(qHash(packed, 3), qHash(text, 3));
        EXPECT_EQ(hashOf(packed), hashOf(text));
        EXPECT_EQ(packed == PackedText(QStringLiteral("other")), text == QStringLiteral("other"));

        PackedText copy = packed;
        // The copy is assigned after it is made, so the test covers the moment a shared copy must
        // separate from the original.
        copy = QStringLiteral("changed");
        EXPECT_EQ(packed, text) << "assigning a copy leaves the original alone";
        EXPECT_EQ(copy, QStringLiteral("changed"));

        // An OptionalText made from the empty QString is still present; this is checked again
        // after the loop.
        const OptionalText present(text);
        EXPECT_TRUE(present.has_value());
        EXPECT_EQ(present, text);
        EXPECT_NE(present, std::nullopt);
        EXPECT_EQ(*present, text);
        EXPECT_EQ(present.toOptional(), std::optional<QString>(text));
        EXPECT_EQ(present, OptionalText(packed)) << "a packed text made present keeps its text";
        EXPECT_EQ(OptionalText::fromUtf8(text.toUtf8().toStdString()), present);
        EXPECT_EQ(hashOf(present), hashOf(std::optional<QString>(text)));
        OptionalText cleared = present;
        // Resetting a copy must not clear the original that it shares with.
        cleared.reset();
        EXPECT_TRUE(present.has_value());
        EXPECT_EQ(cleared, std::nullopt);
    }

    const OptionalText absent;
    // A present empty text and an absent one are different values: they compare unequal and hash
    // as their std::optional counterparts.
    const OptionalText presentEmpty(QString {});
    EXPECT_FALSE(absent.has_value());
    EXPECT_TRUE(presentEmpty.has_value());
    EXPECT_NE(absent, presentEmpty);
    EXPECT_EQ(absent, std::optional<QString>());
    // An absent text is not equal to an empty QString.
    EXPECT_NE(absent, QString());
    EXPECT_EQ(presentEmpty, std::optional<QString>(QString()));
    EXPECT_EQ(hashOf(absent), hashOf(std::optional<QString>()));
    EXPECT_EQ(hashOf(presentEmpty), hashOf(std::optional<QString>(QString())));
    EXPECT_EQ(PackedText(), PackedText(QString()));
}

// Packed lists answer as the QList they stand for; a write through a copy (append, element
// write, mutable iteration, clear) detaches it and leaves the original alone.
TEST(PackedValuesTest, ListsAnswerAsTheirQListAndWritesDetach)
{
    const auto line = [](const char* amount, const char* memo) {
        // Each line gets a fresh uuid. The parse result is dereferenced directly, so every amount
        // given here must parse.
        return Split {.id = QUuid::createUuid(), .memo = QString::fromUtf8(memo), .amount = *Decimal::parse(amount)};
    };
    // The cases are an empty list, one line, and three lines, one of them with a non-ASCII memo
    // and one with a zero amount and an empty memo.
    const QList<QList<Split>> cases = {
        {},
        {line("-5.00", "groceries")},
        {line("-5.00", "groceries"), line("-12.50", "\u00e9picerie \U0001F600"), line("0", "")},
    };
    for (const QList<Split>& lines : cases) {
        SCOPED_TRACE(lines.size());
        const PackedList<Split> packed(lines);
        EXPECT_EQ(packed.isEmpty(), lines.isEmpty());
        EXPECT_EQ(packed.size(), lines.size());
        EXPECT_EQ(packed, lines);
        EXPECT_EQ(QList<Split>(packed), lines);
        EXPECT_TRUE(std::equal(packed.begin(), packed.end(), lines.begin(), lines.end()));
        EXPECT_EQ(qHash(packed, 5), qHash(lines, 5));
        EXPECT_EQ(hashOf(packed), hashOf(lines));

        // Each write, done alike to a packed copy and to a QList copy.
        const auto write = [](const char* kind, auto& list) {
            const std::string_view k(kind);
            if (k == "append") {
                list.append(Split {.memo = QStringLiteral("added")});
            } else if (k == "clear") {
                list.clear();
            } else if (k == "element" && !list.isEmpty()) {
                list[0].memo = QStringLiteral("rewritten");
            } else if (k == "iteration") {
                // Iterating by non-const reference is a write too, so it must detach the copy.
                for (Split& s : list) {
                    s.amount = Decimal(1);
                }
            }
        };
        for (const char* kind : {"append", "clear", "element", "iteration"}) {
            SCOPED_TRACE(kind);
            // A fresh copy for each kind of write, so one write never sees the result of another.
            PackedList<Split> copy = packed;
            QList<Split> expected = lines;
            write(kind, copy);
            write(kind, expected);
            EXPECT_EQ(copy, expected);
            EXPECT_EQ(packed, lines) << "writing a copy leaves the original alone";
        }
    }

    // The null QString in the middle must survive packing and give two separators in a row when
    // joined.
    const QStringList tags = {QStringLiteral("food"), QString(), QStringLiteral("b/c")};
    // Built by implicit conversion from a QStringList.
    PackedList<QString> packedTags = tags;
    EXPECT_EQ(packedTags, tags);
    EXPECT_EQ(packedTags.join(QStringLiteral("; ")), tags.join(QStringLiteral("; ")));
    EXPECT_EQ(hashOf(packedTags), hashOf(tags));
    PackedList<QString> grown = packedTags;
    grown.append(QStringLiteral("x"));
    EXPECT_EQ(packedTags, tags);
    EXPECT_EQ(grown, tags + QStringList {QStringLiteral("x")});
    // A default PackedList equals an empty QStringList.
    EXPECT_EQ(PackedList<QString>(), QStringList());
}
