// ZQ::CAutoClip: each flavour's push, its pop at scope end, also when an exception passes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "DebugTextCapture.h"
#include "RendererFixture.h"
#include "ZQFramework/Renderer/AutoClip.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// One parameter row: the clip block handed to CAutoClip, plus the name and argument text that the
// renderer's first recorded call must carry. The name also becomes the test name's suffix through
// the lambda in the instantiation below.
struct FlavourCase {
    const char* name;
    ClipBlock block;
    std::string push;  // the push operation the flavour calls
    // The arguments as the fake renderer writes them down; the plain flavour's push takes none, so
    // its text is empty.
    std::string pushArgs;
};

class AutoClipFlavours : public RendererFixture, public ::testing::WithParamInterface<FlavourCase> {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // Rendering starts and is moved by (2,3) so that the state the clip saves and restores
        // differs from a default one; without the translate, a restore to defaults would pass
        // unnoticed.
        mRenderer->RenderStart(mContext);
        mRenderer->Translate({2, 3});
        // Clearing after the setup calls makes the clip's push the first recorded call, which the
        // front() checks rely on.
        mRenderer->ClearCalls();
    }
};

}  // namespace

TEST_P(AutoClipFlavours, PushesTheFlavoursStateAndPopsItAtScopeEnd)
{
    const FlavourCase& c = GetParam();
    // Snapshot taken after the (2,3) translate, so the final comparison proves the exact earlier
    // state comes back.
    const RenderState before = mContext->GetState();
    {
        CAutoClip clip(*mRenderer, c.block);
        EXPECT_EQ(clip.GetBlock().flavor, c.block.flavor);
        ASSERT_FALSE(mRenderer->Calls().empty());
        EXPECT_EQ(mRenderer->Calls().front().name, c.push);
        EXPECT_EQ(mRenderer->Calls().front().args, c.pushArgs);
        // The push saves one state on the context while the clip lives.
        EXPECT_EQ(mContext->GetSavedStates().size(), 1u);
        EXPECT_EQ(mRenderer->CallsNamed("PopClip").size(), 0u);
    }
    // Leaving the inner scope runs the destructor, which must pop exactly once and empty the
    // saved-state stack.
    EXPECT_EQ(mRenderer->CallsNamed("PopClip").size(), 1u);
    EXPECT_TRUE(mContext->GetSavedStates().empty());
    EXPECT_EQ(mContext->GetState(), before);
}

TEST_P(AutoClipFlavours, PopsWhenAnExceptionPasses)
{
    const FlavourCase& c = GetParam();
    const RenderState before = mContext->GetState();
    // The clip is destroyed while the exception unwinds out of the block, before EXPECT_THROW
    // catches it, so the checks below see the pop already done.
    EXPECT_THROW(
        {
            CAutoClip clip(*mRenderer, c.block);
            throw std::runtime_error("draw failed");
        },
        std::runtime_error);
    EXPECT_EQ(mRenderer->CallsNamed("PopClip").size(), 1u);
    EXPECT_TRUE(mContext->GetSavedStates().empty());
    EXPECT_EQ(mContext->GetState(), before);
}

// The name lambda turns each row's name into the instance's suffix, for example
// Flavours/AutoClipFlavours.PopsWhenAnExceptionPasses/Rect.
INSTANTIATE_TEST_SUITE_P(
    Flavours, AutoClipFlavours,
    ::testing::Values(FlavourCase{"Plain", ClipBlock::Plain(), "PushClip", ""},
                      FlavourCase{"Rect", ClipBlock::Rect({1, 2, 30, 40}, {0, 0, 10, 10}, nullptr, true),
                                  "PushClipRect", "(1,2,30,40) (0,0,10,10) null true"},
                      FlavourCase{"Offset", ClipBlock::Offset({4.5, -1}), "PushClipOffset", "(4.5,-1)"}),
    [](const ::testing::TestParamInfo<FlavourCase>& info) { return std::string(info.param.name); });

namespace {

// Unlike the flavour fixture, this one does no RenderStart or translate, so each test starts
// rendering itself and the state stays at its default.
class AutoClip : public RendererFixture {};

}  // namespace

TEST_F(AutoClip, AnUnknownFlavourRaisesAndPushesNothing)
{
    mRenderer->RenderStart(mContext);
    mRenderer->ClearCalls();
    // Both 3 and -1 must be refused; streaming the flavour names the failing value in the failure
    // message.
    for (int32_t flavor : {3, -1}) {
        ClipBlock block;
        block.flavor = flavor;
        // The check covers the error's type, its message text and the function name reported with
        // it.
        EXPECT_TRUE(RaisesFrameworkError<std::runtime_error>([&] { CAutoClip clip(*mRenderer, block); },
                                                             "Runtime Error : Unknown PushClip flavor",
                                                             "ZQ::CAutoClip::CAutoClip"))
            << flavor;
    }
    // The flavour is refused before any push, so no call is recorded and no state is saved.
    EXPECT_TRUE(mRenderer->Calls().empty());
    EXPECT_TRUE(mContext->GetSavedStates().empty());
}

TEST_F(AutoClip, NestedScopesUnwindInOrder)
{
    mRenderer->RenderStart(mContext);
    {
        CAutoClip outer(*mRenderer, ClipBlock::Rect({10, 10, 50, 50}, {10, 10, 50, 50}, nullptr, true));
        CAutoClip inner(*mRenderer, ClipBlock::Offset({5, 5}));
        // The expected 15 is the outer rect's left edge 10 plus the inner offset 5.
        EXPECT_EQ(mContext->GetState().originX, 15.0);
        EXPECT_EQ(mContext->GetSavedStates().size(), 2u);
    }
    // Locals are destroyed in reverse order, so inner pops before outer, and the state returns to
    // the default because this fixture never translated.
    EXPECT_EQ(mContext->GetState(), RenderState{});
}

TEST_F(AutoClip, AFailingPopIsRaisedOnANormalExitAndLoggedDuringUnwinding)
{
    mRenderer->RenderStart(mContext);
    // FailNext makes the next PopClip fail; on a plain scope exit the destructor lets that failure
    // out as std::runtime_error.
    mRenderer->FailNext("PopClip");
    EXPECT_THROW({ CAutoClip clip(*mRenderer, ClipBlock::Plain()); }, std::runtime_error);

    DebugTextCapture log;
    mRenderer->FailNext("PopClip");
    // Here the pop fails while a logic_error is already unwinding; an exception leaving a
    // destructor then would call std::terminate, so the failure is expected only in the log, and
    // the drawing's own error must arrive unchanged.
    try {
        CAutoClip clip(*mRenderer, ClipBlock::Plain());
        throw std::logic_error("the drawing's own failure");
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "the drawing's own failure");
    }
    const std::string text = log.Text();
    // The log must hold both the clip's own prefix and the failure's message; streaming the text
    // shows the whole capture when the check fails.
    EXPECT_NE(text.find("ZQ::CAutoClip: PopClip failed"), std::string::npos) << text;
    EXPECT_NE(text.find("PopClip failed on request"), std::string::npos) << text;
}
