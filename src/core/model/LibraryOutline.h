#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tobaru
{

// Where a library document's long lists lie, so that the reader can take them a window of
// entries at a time rather than index the whole document at once, and give back each part of
// the document it has read. Only the text's structure is scanned (strings and nesting); the
// reader still checks every byte. A document whose top level doesn't scan as an object of
// members has no outline and is read whole.
class LibraryOutline
{
public:
    // A run of a list's entries, framed for reading as an array of its own by writing '[' at
    // `open` and ']' at `close` (document offsets): the list's own brackets, or separator bytes
    // between entries, which nothing reads again.
    struct Window {
        std::size_t open = 0;
        std::size_t close = 0;
    };
    // A top-level member whose value is a list longer than the window size.
    struct List {
        // Where its value starts in the skeleton, which holds "[]" in its place.
        std::size_t skeletonOffset = 0;
        std::vector<Window> windows;
    };

    // The document with every outlined list's value replaced by "[]", followed by `padding`
    // spare bytes; everything else (other members, spacing, trailing text) is kept as it is.
    std::string skeleton;
    std::size_t skeletonSize = 0;
    std::vector<List> lists;

    // Outlines the top-level members named in `listKeys` whose value is an array of more than
    // `windowBytes` bytes, cut into windows of about that size (at least one entry each).
    static std::optional<LibraryOutline> scan(std::string_view document, std::span<const std::string_view> listKeys,
        std::size_t windowBytes, std::size_t padding);

    // The document offset of a skeleton offset.
    std::size_t documentOffset(std::size_t skeletonOffset) const;

    // Gives the whole pages from `from` up to the last 2 MiB boundary before `to` back to the
    // system (reading them again gives zeros). Returns where the next release may start: the end
    // of what was given back, or `from`.
    static char* releasePages(char* from, char* to);

private:
    // Skeleton offsets from `skeletonStart` on are document offsets moved by the lists cut out
    // before them.
    struct Segment {
        std::size_t skeletonStart = 0;
        std::size_t documentStart = 0;
    };
    std::vector<Segment> m_segments;
};

} // namespace tobaru
