// Feeds arbitrary bytes to the library reader: it must either return a library or throw
// LibraryDecodingError, and a library it returns must write and read back to the same value.
#include "model/LibraryJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tobaru;
    Library library;
    try {
        library = LibraryJson::decode(QByteArrayView(data, static_cast<qsizetype>(size)));
    } catch (const LibraryDecodingError&) {
        return 0;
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
