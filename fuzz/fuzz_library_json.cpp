// Feeds arbitrary bytes to the library reader: it must either return a library or throw
// LibraryDecodingError, and a library it returns must write and read back to the same value.
// Read in windows (the way the store reads its file), the same bytes must give the same
// library, or be refused too.
#include "model/LibraryJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tobaru;
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    std::optional<Library> windowed;
    try {
        QByteArray given;
        given.reserve(bytes.size() + 64);
        given.append(bytes);
        windowed = LibraryJson::decode(std::move(given), 1);
    } catch (const LibraryDecodingError&) {
    }
    Library library;
    try {
        library = LibraryJson::decode(bytes);
    } catch (const LibraryDecodingError&) {
        if (windowed) {
            std::abort(); // read in windows, a refused document was accepted
        }
        return 0;
    }
    if (!windowed || !(*windowed == library)) {
        std::abort();
    }
    const QByteArray written = LibraryJson::encode(library);
    Library again;
    try {
        again = LibraryJson::decode(written);
    } catch (const LibraryDecodingError&) {
        std::abort(); // the writer produced a document the reader refuses
    }
    // Dates read are whole seconds, so nothing is lost on the way back.
    if (!(again == library) || LibraryJson::encode(again) != written) {
        std::abort();
    }
    return 0;
}
