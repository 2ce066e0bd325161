// ZQ::RenderScope: a paint always finishes its context and leaves the state stack as it found it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "DebugTextCapture.h"
#include "RendererFixture.h"
#include "ZQFramework/Renderer/AutoClip.h"
#include "ZQFramework/Renderer/RenderScope.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

class PaintScope : public RendererFixture {
protected:
    // One paint of the context: a bare push, a scoped push, a fill, and maybe a failure.
    void Paint(bool fail)
    {
        RenderScope paint(mRenderer, mContext);
        mRenderer->PushClipOffset({1, 1});
        CAutoClip clip(*mRenderer, ClipBlock::Rect({5, 5, 20, 20}, {5, 5, 20, 20}, nullptr, true));
        mRenderer->FillRect({0, 0, 4, 4}, {0, 0, 0, 1}, true);
        if (fail)
            throw std::runtime_error("a control failed to draw");
        mRenderer->PopClip();  // the bare push's pop; never reached on failure
    }
};

}  // namespace

TEST_F(PaintScope, StartsAndFinishesThePaint)
{
    mRenderer->ClearCalls();
    {
        RenderScope paint(mRenderer, mContext);
        EXPECT_EQ(mRenderer->GetCurrentContext(), mContext);
    }
    EXPECT_EQ(mRenderer->Names(), (std::vector<std::string>{"RenderStart", "RenderFinish"}));
    EXPECT_EQ(mRenderer->GetActiveContextCount(), 0u);
}

TEST_F(PaintScope, AThrowingDrawLeavesNoActiveContextAndTheStackAtItsDepth)
{
    // A state saved by an earlier paint stays: the scope pops only what its paint pushed.
    mRenderer->RenderStart(mContext);
    mRenderer->PushClipOffset({3, 3});
    mRenderer->RenderFinish(mContext);
    const RenderState before = mContext->GetState();
    ASSERT_EQ(mContext->GetSavedStates().size(), 1u);

    EXPECT_THROW(Paint(true), std::runtime_error);
    EXPECT_EQ(mRenderer->GetActiveContextCount(), 0u);
    EXPECT_EQ(mContext->GetSavedStates().size(), 1u);
    EXPECT_EQ(mContext->GetState(), before);
    EXPECT_EQ(Target(mContext).GetTargetOrigin(), (PointD{3, 3}));

    // The next paint of that context works.
    mRenderer->ClearCalls();
    EXPECT_NO_THROW(Paint(false));
    EXPECT_EQ(mRenderer->GetActiveContextCount(), 0u);
    EXPECT_EQ(mContext->GetSavedStates().size(), 1u);
    EXPECT_EQ(mContext->GetState(), before);
    const auto fills = mRenderer->CallsNamed("FillRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].context, mContext.Get());
    EXPECT_EQ(fills[0].state.originX, 9.0);  // 3 before, 1 offset, 5 frame
}

TEST_F(PaintScope, ANormalExitAlsoPopsWhatThePaintLeftPushed)
{
    {
        RenderScope paint(mRenderer, mContext);
        mRenderer->PushClip();
        mRenderer->Translate({6, 6});
        mRenderer->PushClipOffset({1, 1});
    }
    EXPECT_TRUE(mContext->GetSavedStates().empty());
    EXPECT_EQ(mContext->GetState(), RenderState{});
    EXPECT_EQ(mRenderer->CallsNamed("PopClip").size(), 2u);
}

TEST_F(PaintScope, ARefusedStartLeavesNothingToFinish)
{
    mRenderer->RenderStart(mContext);
    mRenderer->ClearCalls();
    EXPECT_THROW({ RenderScope paint(mRenderer, mContext); }, std::runtime_error);
    EXPECT_EQ(mRenderer->Names(), (std::vector<std::string>{"RenderStart"}));
    EXPECT_EQ(mRenderer->GetActiveContextCount(), 1u);
}

TEST_F(PaintScope, ARenderFinishFailureIsLoggedDuringUnwindingAndRaisedOtherwise)
{
    DebugTextCapture log;
    mRenderer->FailNext("RenderFinish");
    try {
        RenderScope paint(mRenderer, mContext);
        throw std::logic_error("drawing failed first");
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "drawing failed first");
    }
    const std::string text = log.Text();
    EXPECT_NE(text.find("ZQ::RenderScope: RenderFinish failed"), std::string::npos) << text;
    EXPECT_NE(text.find("RenderFinish failed on request"), std::string::npos) << text;

    // The fake failed before the base finished, so the context is still active: a new scope on it
    // is refused, and finishing it by hand works.
    EXPECT_EQ(mRenderer->GetActiveContextCount(), 1u);
    mRenderer->RenderFinish(mContext);

    mRenderer->FailNext("RenderFinish");
    EXPECT_THROW({ RenderScope paint(mRenderer, mContext); }, std::runtime_error);
}

TEST_F(PaintScope, AFinishMismatchFromAnUnfinishedNestedPaintRestoresTheStateDirectly)
{
    const auto inner = NewContext(true);
    DebugTextCapture log;
    EXPECT_THROW(
        {
            RenderScope paint(mRenderer, mContext);
            mRenderer->PushClipOffset({4, 4});
            mRenderer->RenderStart(inner);  // never finished
            throw std::runtime_error("failed inside the nested paint");
        },
        std::runtime_error);
    EXPECT_TRUE(mContext->GetSavedStates().empty());
    EXPECT_EQ(mContext->GetState(), RenderState{});
    EXPECT_NE(log.Text().find("RenderFinish context does not match RenderStart context"), std::string::npos);
}
