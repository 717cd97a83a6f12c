#pragma once

#include <QByteArrayView>

#include <functional>

namespace tobaru
{

// Where a large document goes a piece at a time (a file, a cipher), so it is never held whole.
// Each call hands the next bytes; the view is valid only during the call. A sink may throw to
// stop the whole write.
using ByteSink = std::function<void(QByteArrayView bytes)>;

// What hands a document to a sink in pieces. It may be run more than once (a write that starts
// over) and hands the same bytes each time.
using ByteSource = std::function<void(const ByteSink& sink)>;

} // namespace tobaru
