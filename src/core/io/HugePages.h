#pragma once

#include <cstddef>

namespace tobaru
{

// Asks the kernel to back a large, not yet touched buffer with huge pages. A 25 MB statement
// turns into buffers of 50 to 100 MB (its UTF-16 text, its lines), and faulting those in 4 KB at
// a time can cost more than parsing them. Only a hint: buffers under a few megabytes, or a
// kernel that declines, are left as they are.
class HugePages
{
public:
    HugePages() = delete;

    static void advise(const void* data, std::size_t bytes);
};

} // namespace tobaru
