/*
 * Builds the blocks behind PackedText and OptionalText: make copies a non-empty view's UTF-16
 * units into a new block, fromUtf8 widens all-ASCII bytes straight into one, and emptyBlock hands
 * out the single shared block for present empty texts.
 */
#include "model/PackedText.h"

#include <algorithm>

namespace tobaru
{

PackedBlock* PackedText::make(QStringView text)
{
    // Empty yields a null block, so an empty PackedText allocates nothing.
    if (text.isEmpty()) {
        return nullptr;
    }
    PackedBlock* block = PackedBlock::allocate(static_cast<std::size_t>(text.size()), sizeof(char16_t));
    std::copy(text.utf16(), text.utf16() + text.size(), block->elements<char16_t>());
    return block;
}

PackedText PackedText::fromUtf8(std::string_view utf8)
{
    if (utf8.empty()) {
        return {};
    }
    // Bank line ids and check numbers are nearly always ASCII: widen those in place.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        PackedBlock* block = PackedBlock::allocate(utf8.size(), sizeof(char16_t));
        std::transform(utf8.begin(), utf8.end(), block->elements<char16_t>(),
            [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
        return PackedText(block);
    }
    return PackedText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

PackedBlock* OptionalText::emptyBlock()
{
    // Starts counted once, so releases never reach zero and this static is never freed; each call
    // adds the caller's reference.
    static PackedBlock block {{1}, 0};
    block.retain();
    return &block;
}

} // namespace tobaru
