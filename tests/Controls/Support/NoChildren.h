// The no-children fixture: any registered control class built bare (looks only) and put through a standard script of input and idle passes.
#pragma once

#include <functional>
#include <string>

#include "ControlsTestKit.h"

namespace ZQTest {

// One class's entry: its registered name and what it adds to the standard script (its own
// operations, and the failures its documentation lists, asserted).
struct NoChildrenCase {
    const char16_t* className;
    std::function<void(class NoChildrenTest&, const ZQ::ControlRCPtr&)> ownOperations;
};

// Usage in any controls suite:
//   TEST_F(NoChildrenTest, MySliderSurvivesTheScript)
//   {
//       RunNoChildrenCase({u"Framework.Slider", [](NoChildrenTest&, const ZQ::ControlRCPtr& slider) {
//           EXPECT_EQ(E_INVALIDARG, slider->SetValueRange(1.0, 0.0, 7));
//       }});
//   }
// Every row of ZQ::GetFrameworkControlClassTable runs the standard script in NoChildrenTest.cpp, so a
// new class is covered as soon as its row is in the table.
class NoChildrenTest : public ControlsTest {
public:
    static constexpr uint32_t kBareLookCount = 16;

    // A descriptor of the class with colour looks and nothing else (no sub-controls, create parameters
    // or string table), 120 x 32 at (40, 40).
    static ZQ::RCPtr<ZQ::LControlDescriptor> BareDescriptor(const char16_t* className,
                                                            uint32_t lookCount = kBareLookCount);
    // A control made from it by the application's factory under the scene.
    ZQ::ControlRCPtr BuildBare(const char16_t* className, uint32_t lookCount = kBareLookCount);
    ZQ::ControlRCPtr BuildFrom(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor);
    // Value, text, show/hide, enable, press, drag, release, Enter, Escape, Tab, arrows, 20 idle passes
    // and a paint. Fails the test when a step raises or the paint does not cover the window.
    void RunStandardScript(const ZQ::ControlRCPtr& control);
    // BuildBare, the standard script, then the class's own operations.
    void RunNoChildrenCase(const NoChildrenCase& entry);
};

}  // namespace ZQTest
