// Any bytes read as a OFX statement give lines or ImportError, nothing else.
#include "StatementFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return tobaru::fuzzStatement(data, size, tobaru::ImportFormat::ofx);
}
