#include "kit/Appearance.h"

#include <gtest/gtest.h>

namespace
{

// The widget tests see every window in the program's own style, as main sets it, so what they
// read from painted pixels is what a person sees.
class ProgramStyle : public ::testing::Environment
{
public:
    void SetUp() override { tobaru::Appearance::useStyle(); }
};

[[maybe_unused]] const auto* const programStyle = ::testing::AddGlobalTestEnvironment(new ProgramStyle);

} // namespace
