#include "model/LibraryOutline.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace tobaru
{

namespace
{

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Walks JSON text by its structure alone: where strings, arrays and objects begin and end.
// Whatever it passes over unchecked, the reader checks later.
class Scanner
{
public:
    explicit Scanner(std::string_view text)
        : m_begin(text.data())
        , m_at(text.data())
        , m_end(text.data() + text.size())
    {
    }

    std::size_t offset() const { return static_cast<std::size_t>(m_at - m_begin); }
    char peek() const { return m_at < m_end ? *m_at : '\0'; }

    void skipSpace()
    {
        while (m_at < m_end && isSpace(*m_at)) {
            ++m_at;
        }
    }

    bool take(char c)
    {
        if (peek() != c) {
            return false;
        }
        ++m_at;
        return true;
    }

    // At a '"': moves past the closing one, with what lies between in `content`.
    bool skipString(std::string_view* content = nullptr)
    {
        const char* const start = ++m_at;
        while (m_at < m_end) {
            const auto* quote
                = static_cast<const char*>(std::memchr(m_at, '"', static_cast<std::size_t>(m_end - m_at)));
            if (quote == nullptr) {
                return false;
            }
            m_at = quote + 1;
            // A quote after an odd number of backslashes is escaped.
            std::size_t backslashes = 0;
            for (const char* b = quote; b > start && b[-1] == '\\'; --b) {
                ++backslashes;
            }
            if (backslashes % 2 == 0) {
                if (content != nullptr) {
                    *content = {start, static_cast<std::size_t>(quote - start)};
                }
                return true;
            }
        }
        return false;
    }

    // One value: a string, an array or object with all it holds, or a bare word (a number or a
    // literal) up to the next space or separator.
    bool skipValue()
    {
        if (m_at == m_end) {
            return false;
        }
        if (*m_at == '"') {
            return skipString();
        }
        if (*m_at == '[' || *m_at == '{') {
            std::size_t depth = 0;
            while (m_at < m_end) {
                const char c = *m_at;
                if (c == '"') {
                    if (!skipString()) {
                        return false;
                    }
                    continue;
                }
                ++m_at;
                if (c == '[' || c == '{') {
                    ++depth;
                } else if ((c == ']' || c == '}') && --depth == 0) {
                    return true;
                }
            }
            return false;
        }
        const char* const start = m_at;
        while (m_at < m_end && !isSpace(*m_at) && *m_at != ',' && *m_at != ']' && *m_at != '}') {
            ++m_at;
        }
        return m_at > start;
    }

    struct Cut {
        std::size_t open = 0;
        std::size_t close = 0;
        std::vector<LibraryOutline::Window> windows;
    };

    // At a '[': moves past the array, cutting its entries into windows of about `windowBytes`.
    // An array no longer than that gets no windows.
    std::optional<Cut> scanList(std::size_t windowBytes)
    {
        Cut cut;
        cut.open = offset();
        ++m_at;
        skipSpace();
        if (peek() == ']') {
            cut.close = offset();
            ++m_at;
            return cut;
        }
        LibraryOutline::Window window {cut.open, 0};
        std::size_t previousEnd = 0;
        for (bool first = true;; first = false) {
            const std::size_t start = offset();
            if (!skipValue()) {
                return std::nullopt;
            }
            // A window with entries already closes before one that would take it past the size.
            if (!first && offset() - window.open > windowBytes) {
                window.close = previousEnd;
                cut.windows.push_back(window);
                window.open = start - 1;
            }
            previousEnd = offset();
            skipSpace();
            if (take(',')) {
                skipSpace();
                continue;
            }
            if (peek() != ']') {
                return std::nullopt;
            }
            window.close = offset();
            ++m_at;
            cut.windows.push_back(window);
            break;
        }
        cut.close = window.close;
        if (cut.close - cut.open + 1 <= windowBytes) {
            cut.windows.clear();
        }
        return cut;
    }

private:
    const char* m_begin;
    const char* m_at;
    const char* m_end;
};

} // namespace

std::optional<LibraryOutline> LibraryOutline::scan(
    std::string_view document, std::span<const std::string_view> listKeys, std::size_t windowBytes, std::size_t padding)
{
    Scanner s(document);
    std::vector<Scanner::Cut> cuts;
    s.skipSpace();
    if (!s.take('{')) {
        return std::nullopt;
    }
    s.skipSpace();
    if (!s.take('}')) {
        for (;;) {
            s.skipSpace();
            std::string_view key;
            if (s.peek() != '"' || !s.skipString(&key)) {
                return std::nullopt;
            }
            s.skipSpace();
            if (!s.take(':')) {
                return std::nullopt;
            }
            s.skipSpace();
            if (s.peek() == '[' && std::find(listKeys.begin(), listKeys.end(), key) != listKeys.end()) {
                std::optional<Scanner::Cut> cut = s.scanList(windowBytes);
                if (!cut) {
                    return std::nullopt;
                }
                if (!cut->windows.empty()) {
                    cuts.push_back(std::move(*cut));
                }
            } else if (!s.skipValue()) {
                return std::nullopt;
            }
            s.skipSpace();
            if (s.take(',')) {
                continue;
            }
            if (s.take('}')) {
                break;
            }
            return std::nullopt;
        }
    }
    if (cuts.empty()) {
        return std::nullopt;
    }

    LibraryOutline outline;
    std::size_t cutBytes = 0;
    for (const Scanner::Cut& cut : cuts) {
        cutBytes += cut.close + 1 - cut.open;
    }
    outline.skeleton.reserve(document.size() - cutBytes + 2 * cuts.size() + padding);
    outline.m_segments.push_back({0, 0});
    std::size_t from = 0;
    for (Scanner::Cut& cut : cuts) {
        outline.skeleton.append(document.substr(from, cut.open - from));
        const std::size_t placeholder = outline.skeleton.size();
        outline.skeleton.append("[]");
        outline.m_segments.push_back({placeholder, cut.open});
        outline.m_segments.push_back({placeholder + 2, cut.close + 1});
        outline.lists.push_back({placeholder, std::move(cut.windows)});
        from = cut.close + 1;
    }
    outline.skeleton.append(document.substr(from));
    outline.skeletonSize = outline.skeleton.size();
    outline.skeleton.resize(outline.skeletonSize + padding, ' ');
    return outline;
}

std::size_t LibraryOutline::documentOffset(std::size_t skeletonOffset) const
{
    const auto after = std::upper_bound(m_segments.begin(), m_segments.end(), skeletonOffset,
        [](std::size_t offset, const Segment& segment) { return offset < segment.skeletonStart; });
    const Segment& segment = *(after - 1);
    return segment.documentStart + (skeletonOffset - segment.skeletonStart);
}

char* LibraryOutline::releasePages(char* from, char* to)
{
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Up to a huge-page boundary: a large document is read into huge pages where the system
    // offers them, and giving back part of one splits it, which costs more than the rest of the
    // read. Each release then starts on such a boundary.
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(from) + page - 1) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(to) & ~(hugePage - 1);
    if (end <= begin) {
        return from;
    }
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
    return reinterpret_cast<char*>(end);
}

} // namespace tobaru
