#include "PressClock.h"

#include <QInputEvent>

namespace
{

// Each press of a test comes long after the one before, as a person's deliberate presses do; tests
// of presses in quick succession stand the clock still with a PressClock.
[[maybe_unused]] const bool apart = [] {
    tobaru::PressRules::setClock([](const QInputEvent&) {
        static qint64 now = 0;
        return now += 3'600'000;
    });
    return true;
}();

} // namespace
