// The renderer base through the recording fake: active contexts, the state stack and its operations.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "RendererFixture.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Alias of RendererFixture, so every context test starts with a fresh recording renderer and one
// onscreen context with a 200 by 100 viewport.
class RenderContexts : public RendererFixture {};

// The clip a fresh context starts with, built from RenderState's unbounded constants; table rows
// use it to mean "no clip set yet" before the push.
const RectD kUnbounded{RenderState::kUnboundedClipPosition, RenderState::kUnboundedClipPosition,
                       RenderState::kUnboundedClipExtent, RenderState::kUnboundedClipExtent};

}  // namespace

TEST_F(RenderContexts, AFreshContextHasTheUnboundedInitialState)
{
    // A context that InitRenderContextInfo made but that was never started still has its initial
    // state, window handle, viewport and offscreen flag.
    const RenderState& state = mContext->GetState();
    EXPECT_EQ(state.originX, 0.0);
    EXPECT_EQ(state.originY, 0.0);
    EXPECT_EQ(state.clip, kUnbounded);
    // The exact stored values are pinned too. The width is twice the magnitude of the position (2
    // × 5000000136282112 = 10000000272564224), so the unbounded clip is centred on the origin.
    EXPECT_EQ(state.clip.x, -5000000136282112.0);
    EXPECT_EQ(state.clip.width, 10000000272564224.0);
    EXPECT_EQ(state.multiplier, 1.0f);
    EXPECT_FALSE(state.stencilSet);
    EXPECT_FALSE(state.stencil);
    // Nothing has been pushed yet, and the update region starts empty.
    EXPECT_TRUE(mContext->GetSavedStates().empty());
    EXPECT_EQ(mContext->GetWindow(), Platform::WindowHandle{7});
    EXPECT_FALSE(mContext->IsOffscreen());
    EXPECT_EQ(mContext->GetViewport(), (RectL{0, 0, 200, 100}));
    EXPECT_TRUE(mContext->GetUpdateRegion().IsEmpty());
}

TEST_F(RenderContexts, RenderStartOfANullContextRaisesAndLeavesTheListAlone)
{
    // mContext is made active first, so the test can show that the failing call neither removes it
    // nor adds a null entry.
    mRenderer->RenderStart(mContext);
    EXPECT_TRUE(RaisesFrameworkError<std::runtime_error>([&] { mRenderer->RenderStart(nullptr); },
                                                         "Runtime Error : Render context is NULL",
                                                         "ZQ::LRenderer::RenderStart"));
    // After the throw the list still holds the one context, and that context is still current.
    EXPECT_EQ(mRenderer->GetActiveContextCount(), 1u);
    EXPECT_EQ(mRenderer->GetCurrentContext(), mContext);
}

TEST_F(RenderContexts, StartingAnActiveContextAgainRaisesReentered)
{
    const auto second = NewContext(true);
    mRenderer->RenderStart(mContext);
    EXPECT_TRUE(RaisesFrameworkError<std::runtime_error>([&] { mRenderer->RenderStart(mContext); },
                                                         "Runtime Error : Render context reentered.",
                                                         "ZQ::LRenderer::RenderStart"));
    EXPECT_EQ(mRenderer->GetActiveContextCount(), 1u);
    // Anywhere in the list, not only the last.
    mRenderer->RenderStart(second);
    // With second now last, mContext sits below it and is still refused, so the reentry check
    // looks at every active entry.
    EXPECT_TRUE(RaisesFrameworkError<std::runtime_error>([&] { mRenderer->RenderStart(mContext); },
                                                         "Runtime Error : Render context reentered.",
                                                         "ZQ::LRenderer::RenderStart"));
    // The refused start adds nothing: two contexts stay active and second stays current.
    EXPECT_EQ(mRenderer->GetActiveContextCount(), 2u);
    EXPECT_EQ(mRenderer->GetCurrentContext(), second);
}

TEST_F(RenderContexts, FinishingAnotherThanTheLastStartedRaisesTheMismatch)
{
    // The same text is raised in three cases: no context is active, the wrong context is given, or
    // null is given.
    const std::string text = "Runtime Error : RenderFinish context does not match RenderStart context";
    // With nothing started, any finish is a mismatch, and the count stays at zero.
    EXPECT_TRUE(RaisesFrameworkError<std::runtime_error>([&] { mRenderer->RenderFinish(mContext); }, text,
                                                         "ZQ::LRenderer::RenderFinish"));
    EXPECT_EQ(mRenderer->GetActiveContextCount(), 0u);
    const auto second = NewContext(true);
    mRenderer->RenderStart(mContext);
    mRenderer->RenderStart(second);
    // mContext is refused because second was started after it. Finish accepts only the most
    // recently started context.
    EXPECT_TRUE(RaisesFrameworkError<std::runtime_error>([&] { mRenderer->RenderFinish(mContext); }, text,
                                                         "ZQ::LRenderer::RenderFinish"));
    // Null never matches the last started context.
    EXPECT_TRUE(RaisesFrameworkError<std::runtime_error>([&] { mRenderer->RenderFinish(nullptr); }, text,
                                                         "ZQ::LRenderer::RenderFinish"));
    // Failed finishes remove nothing from the active list.
    EXPECT_EQ(mRenderer->GetActiveContextCount(), 2u);
    EXPECT_EQ(mRenderer->GetCurrentContext(), second);
}

TEST_F(RenderContexts, ANestedPaintFinishesAndDrawingReturnsToTheOuterContext)
{
    const auto inner = NewContext(true);
    const ColorF red{1, 0, 0, 1};
    // Start and finish nest like a stack. Drawing goes to the context started last that is still
    // open.
    mRenderer->RenderStart(mContext);
    mRenderer->FillRect({0, 0, 1, 1}, red, true);
    mRenderer->RenderStart(inner);
    mRenderer->FillRect({1, 1, 1, 1}, red, true);
    mRenderer->RenderFinish(inner);
    mRenderer->FillRect({2, 2, 1, 1}, red, true);
    mRenderer->RenderFinish(mContext);
    mRenderer->FillRect({3, 3, 1, 1}, red, true);

    // The recorder tags each call with the context that was current when the call was made.
    const auto fills = mRenderer->CallsNamed("FillRect");
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].context, mContext.Get());
    EXPECT_EQ(fills[1].context, inner.Get());
    EXPECT_EQ(fills[2].context, mContext.Get());
    // After the outer finish no context is active. The fake still records the fill, with a null
    // context.
    EXPECT_EQ(fills[3].context, nullptr);
    // Red at full alpha is recorded alpha byte first, as 0xffff0000. The trailing true is the
    // third FillRect argument as given.
    EXPECT_EQ(fills[2].args, "(2,2,1,1) 0xffff0000 true");
    EXPECT_EQ(mRenderer->GetActiveContextCount(), 0u);
}

TEST_F(RenderContexts, RenderStartKeepsWhatThePreviousPaintLeft)
{
    mRenderer->RenderStart(mContext);
    mRenderer->Translate({4, 5});
    // PushClip saves the current state without changing it.
    mRenderer->PushClip();
    mRenderer->RenderFinish(mContext);
    mRenderer->RenderStart(mContext);
    // RenderFinish neither resets the origin nor empties the saved stack, so the next RenderStart
    // of the same context sees the translation by 4 and the one saved state.
    EXPECT_EQ(mContext->GetState().originX, 4.0);
    EXPECT_EQ(mContext->GetSavedStates().size(), 1u);
}

TEST_F(RenderContexts, DestroyingTheRendererReleasesItsActiveContexts)
{
    // The baseline includes the fixture's own reference, so only the difference matters.
    const int32_t before = mContext->GetReferenceCount();
    mRenderer->RenderStart(mContext);
    // An active context is held by the renderer, which adds one reference.
    EXPECT_EQ(mContext->GetReferenceCount(), before + 1);
    // Releasing the only renderer reference destroys the renderer. The count then falls back,
    // which shows the renderer let go of its active entry.
    mRenderer = nullptr;
    EXPECT_EQ(mContext->GetReferenceCount(), before);
}

// ---- clip pushes --------------------------------------------------------------------

namespace {

// One row of the PushClipRect table: the state to set up, the call's arguments, the expected
// recorded SetClipRect and the resulting state on both the context and the fake's target.
struct PushClipRectCase {
    const char* name;
    PointD originBefore;  // translated to before the push
    RectD clipBefore;     // set as the current clip before the push
    RectD frame;
    RectD clip;
    bool relative;
    std::string clipSetOnTarget;  // the SetClipRect argument, as recorded
    PointD originAfter;
    RectD storedClipAfter;
    RectD targetClipAfter;  // in surface coordinates
};

// Parameterised over PushClipRectCase. Each row runs on a fresh fixture and therefore on a fresh
// context.
class PushClipRectTable : public RendererFixture, public ::testing::WithParamInterface<PushClipRectCase> {};

}  // namespace

// More rows: negative extents (10,10,-4,-6) become (6,4,4,6), and an edge at 2.9999999999999996
// becomes 3, not 2. A relative frame (40,40,30,30) inside the clip (0,0,50,50) leaves
// (40,40,10,10). With no overlap the extent is 0 and the position stays where the request put it;
// (30,0,0,10) from origin (5,5) lands at (35,5) on the surface.
TEST_P(PushClipRectTable, MovesTheOriginAndClipsAsTheCaseSays)
{
    const PushClipRectCase& c = GetParam();
    // The context is started, translated and clipped as the row says. ClearCalls then drops these
    // set-up calls, so Names lists only what the push itself does.
    mRenderer->RenderStart(mContext);
    mRenderer->Translate(c.originBefore);
    mRenderer->SetClipRect(c.clipBefore);
    mRenderer->ClearCalls();

    // No stencil is given, so the push changes only origin and clip.
    mRenderer->PushClipRect(c.frame, c.clip, nullptr, c.relative);

    // The base PushClipRect records itself, then sets the target's clip, then translates, one call
    // each.
    EXPECT_EQ(mRenderer->Names(), (std::vector<std::string>{"PushClipRect", "SetClipRect", "Translate"}));
    const auto setClip = mRenderer->CallsNamed("SetClipRect");
    ASSERT_EQ(setClip.size(), 1u);
    EXPECT_EQ(setClip[0].args, c.clipSetOnTarget);
    // The clip goes to the target while the origin is still the old one.
    EXPECT_EQ(setClip[0].state.originX, c.originBefore.x);
    EXPECT_EQ(setClip[0].state.originY, c.originBefore.y);
    const RenderState& state = mContext->GetState();
    EXPECT_EQ((PointD{state.originX, state.originY}), c.originAfter);
    EXPECT_EQ(state.clip, c.storedClipAfter) << RecordedRect(state.clip);
    // The fake's target tracks origin and clip in surface coordinates, and its origin must agree
    // with the state's.
    EXPECT_EQ(Target(mContext).GetTargetOrigin(), c.originAfter);
    EXPECT_EQ(Target(mContext).GetTargetClip(), c.targetClipAfter)
        << RecordedRect(Target(mContext).GetTargetClip());
    // Each push saves exactly one state.
    EXPECT_EQ(mContext->GetSavedStates().size(), 1u);
}

// In the first row the relative frame (10.4,20.6) moves the origin by rounded amounts to (10,21).
// The clip edges go down to whole numbers (10.4→10, 20.6→20, right 110.4→110, bottom 70.6→70),
// which gives (10,20,100,50) on the target and (0,-1,100,50) in the new coordinates. In the second
// row the clip is set against the old origin (10,10): (1,2,20,11), with right 21.7→21 and bottom
// 13.6→13, lands at (11,12) on the surface.
INSTANTIATE_TEST_SUITE_P(Cases, PushClipRectTable,
                         ::testing::Values(PushClipRectCase{"RelativeFrameRoundsTheTranslation",
                                                            {0, 0},
                                                            kUnbounded,
                                                            {10.4, 20.6, 100, 50},
                                                            {10.4, 20.6, 100, 50},
                                                            true,
                                                            "(10,20,100,50)",
                                                            {10, 21},
                                                            {0, -1, 100, 50},
                                                            {10, 20, 100, 50}},
                                           PushClipRectCase{"NotRelativeMovesTheOriginOntoTheFrame",
                                                            {10, 10},
                                                            kUnbounded,
                                                            {30, 40, 50, 50},
                                                            {1.5, 2.7, 20.2, 10.9},
                                                            false,
                                                            "(1,2,20,11)",
                                                            {30, 40},
                                                            {1, 2, 20, 11},
                                                            {11, 12, 20, 11}},
                                           PushClipRectCase{"NegativeExtentsMoveThePosition",
                                                            {0, 0},
                                                            kUnbounded,
                                                            {0, 0, 5, 5},
                                                            {10, 10, -4, -6},
                                                            false,
                                                            "(6,4,4,6)",
                                                            {0, 0},
                                                            {6, 4, 4, 6},
                                                            {6, 4, 4, 6}},
                                           PushClipRectCase{"AnEdgeJustBelowAWholeNumberCountsAsIt",
                                                            {0, 0},
                                                            kUnbounded,
                                                            {0, 0, 5, 5},
                                                            {0, 0, 2.9999999999999996, 5},
                                                            false,
                                                            "(0,0,3,5)",
                                                            {0, 0},
                                                            {0, 0, 3, 5},
                                                            {0, 0, 3, 5}},
                                           PushClipRectCase{"RelativeIntersectsWithTheCurrentClip",
                                                            {0, 0},
                                                            {0, 0, 50, 50},
                                                            {40, 40, 30, 30},
                                                            {40, 40, 30, 30},
                                                            true,
                                                            "(40,40,10,10)",
                                                            {40, 40},
                                                            {0, 0, 10, 10},
                                                            {40, 40, 10, 10}},
                                           PushClipRectCase{"AWholeEdgeBeyondTwoToThe52StaysExact",
                                                            {0, 0},
                                                            kUnbounded,
                                                            {0, 0, 5, 5},
                                                            {0, 0, 4600000000000000.0, 1},
                                                            false,
                                                            "(0,0,4.6e+15,1)",
                                                            {0, 0},
                                                            {0, 0, 4600000000000000.0, 1},
                                                            {0, 0, 4600000000000000.0, 1}},
                                           PushClipRectCase{"RelativeWithoutOverlapLeavesAnEmptyClip",
                                                            {0, 0},
                                                            kUnbounded,
                                                            {0, 0, 10, 10},
                                                            {20, 20, 5, 5},
                                                            true,
                                                            "(20,20,0,0)",
                                                            {0, 0},
                                                            {20, 20, 0, 0},
                                                            {20, 20, 0, 0}},
                                           PushClipRectCase{"RelativeFrameBesideTheCurrentClipIsEmptyToo",
                                                            {5, 5},
                                                            {0, 0, 10, 10},
                                                            {30, 0, 10, 10},
                                                            {30, 0, 10, 10},
                                                            true,
                                                            "(30,0,0,10)",
                                                            {35, 5},
                                                            {0, 0, 0, 10},
                                                            {35, 5, 0, 10}}),
                         [](const ::testing::TestParamInfo<PushClipRectCase>& info) {
                             // Each row's name becomes the test name suffix, so names must be
                             // unique and made only of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(RenderContexts, PushClipOffsetRoundsHalfAwayFromZeroAndKeepsTheClipOnTheSurface)
{
    mRenderer->RenderStart(mContext);
    // The clip is set while nothing has been pushed, so the push below runs on an empty saved
    // stack.
    mRenderer->SetClipRect({0, 0, 40, 30});
    ASSERT_TRUE(mContext->GetSavedStates().empty());
    mRenderer->ClearCalls();

    // Pushed and moved on an empty stack as well.
    mRenderer->PushClipOffset({2.5, -2.5});
    // Only a Translate reaches the target, with no SetClipRect, so the target clip stays at
    // (0,0,40,30).
    EXPECT_EQ(mRenderer->Names(), (std::vector<std::string>{"PushClipOffset", "Translate"}));
    // 2.5 → 3 and -2.5 → -3: halves round away from zero.
    EXPECT_EQ(mRenderer->CallsNamed("Translate")[0].args, "(3,-3)");
    EXPECT_EQ(mContext->GetSavedStates().size(), 1u);
    const RenderState& state = mContext->GetState();
    EXPECT_EQ((PointD{state.originX, state.originY}), (PointD{3, -3}));
    // The stored clip moves opposite to the origin, (0,0) − (3,-3) = (-3,3), so it still covers
    // the same surface area.
    EXPECT_EQ(state.clip, (RectD{-3, 3, 40, 30}));
    EXPECT_EQ(Target(mContext).GetTargetClip(), (RectD{0, 0, 40, 30}));

    mRenderer->PushClipOffset({-0.5, 0.49});
    // -0.5 → -1 and 0.49 → 0.
    EXPECT_EQ(mRenderer->CallsNamed("Translate")[1].args, "(-1,0)");
    EXPECT_EQ(mContext->GetSavedStates().size(), 2u);
}

TEST_F(RenderContexts, PopClipRestoresEveryFieldAndTheTargetsClipAndTransform)
{
    const auto first = LStencil::Create(30, 20);
    mRenderer->RenderStart(mContext);
    mRenderer->Translate({3, 4});
    mRenderer->SetClipRect({-1, -2, 50, 60});
    mRenderer->PushClipRect({0, 0, 10, 10}, {0, 0, 10, 10}, first, true);
    // The multiplier is written straight into the state, so the test can prove PopClip restores
    // fields that pushes never touch.
    mContext->GetState().multiplier = 0.5f;
    // Snapshot of the whole state after one push. Two more pushes and two pops must return to it
    // exactly.
    const RenderState before = mContext->GetState();
    const RectD targetClipBefore = Target(mContext).GetTargetClip();
    const PointD targetOriginBefore = Target(mContext).GetTargetOrigin();
    const size_t depth = mContext->GetSavedStates().size();

    mRenderer->PushClipRect({5, 6, 20, 20}, {0, 0, 8, 8}, LStencil::Create(4, 4), false);
    // The multiplier changes after the push, so the pop has to bring back the saved value rather
    // than keep the current one.
    mContext->GetState().multiplier *= 0.25f;
    mRenderer->PushClipOffset({7, 7});
    // The two pops undo the offset push and then the stencil push, newest first.
    mRenderer->PopClip();
    mRenderer->PopClip();

    EXPECT_EQ(mContext->GetState(), before);
    EXPECT_EQ(mContext->GetState().multiplier, 0.5f);
    EXPECT_TRUE(mContext->GetState().stencilSet);
    EXPECT_EQ(mContext->GetState().stencil, first);
    // The target's clip and origin come back as well, not just the stored state.
    EXPECT_EQ(Target(mContext).GetTargetClip(), targetClipBefore);
    EXPECT_EQ(Target(mContext).GetTargetOrigin(), targetOriginBefore);
    EXPECT_EQ(mContext->GetSavedStates().size(), depth);
}

TEST_F(RenderContexts, PopClipRestoresAFractionalOriginExactly)
{
    mRenderer->RenderStart(mContext);
    mRenderer->Translate({0.1, 0.3});
    // Adding the difference back alone would give 0.09999999999999964.
    for (int i = 0; i < 3; ++i) {
        mRenderer->PushClipOffset({10, 7});
        mRenderer->PopClip();
    }
    // After three push and pop rounds the origin is bit-exact, so PopClip restores it from the
    // saved state.
    EXPECT_EQ(mContext->GetState().originX, 0.1);
    EXPECT_EQ(mContext->GetState().originY, 0.3);
}

TEST_F(RenderContexts, PopClipOnAnEmptyStackDoesNothing)
{
    mRenderer->RenderStart(mContext);
    mRenderer->Translate({2, 2});
    const RenderState before = mContext->GetState();
    mRenderer->ClearCalls();
    // Popping with nothing saved still returns S_OK. It records only its own call and sends
    // nothing to the target.
    EXPECT_EQ(mRenderer->PopClip(), S_OK);
    EXPECT_EQ(mRenderer->Names(), (std::vector<std::string>{"PopClip"}));
    EXPECT_EQ(mContext->GetState(), before);
}

TEST_F(RenderContexts, ASecondStencilPushInstallsAFreshStencilOfTheSameSize)
{
    const auto first = LStencil::Create(30, 20);
    const auto second = LStencil::Create(7, 9);
    // The second stencil's offset does not carry over to the stencil that gets installed.
    second->SetOffset(3, 3);
    mRenderer->RenderStart(mContext);

    mRenderer->PushClipRect({0, 0, 10, 10}, {0, 0, 10, 10}, first, true);
    EXPECT_EQ(mContext->GetState().stencil, first);
    EXPECT_TRUE(mContext->GetState().stencilSet);

    // With a stencil already set, this push installs a new stencil rather than either given one.
    // The new stencil takes the second's 7 by 9 size and a zero offset.
    mRenderer->PushClipRect({0, 0, 10, 10}, {0, 0, 10, 10}, second, true);
    const RCPtr<LStencil> installed = mContext->GetState().stencil;
    ASSERT_TRUE(installed);
    EXPECT_NE(installed, first);
    EXPECT_NE(installed, second);
    EXPECT_EQ(installed->GetWidth(), 7);
    EXPECT_EQ(installed->GetHeight(), 9);
    EXPECT_EQ(installed->GetSurfaceWidth(), 7);
    EXPECT_EQ(installed->GetOffsetX(), 0);
    EXPECT_EQ(installed->GetOffsetY(), 0);
    EXPECT_TRUE(mContext->GetState().stencilSet);

    // The pops bring back first and then no stencil, and stencilSet follows each time.
    mRenderer->PopClip();
    EXPECT_EQ(mContext->GetState().stencil, first);
    EXPECT_TRUE(mContext->GetState().stencilSet);
    mRenderer->PopClip();
    EXPECT_FALSE(mContext->GetState().stencil);
    EXPECT_FALSE(mContext->GetState().stencilSet);
}

TEST_F(RenderContexts, StateOperationsWithoutACurrentContextDoNothing)
{
    // RenderStart was never called, so there is no current context.
    const RenderState before = mContext->GetState();
    // Each operation returns S_OK and leaves mContext untouched, including its viewport and saved
    // stack.
    EXPECT_EQ(mRenderer->SetViewport({1, 1, 5, 5}), S_OK);
    EXPECT_EQ(mRenderer->SetStencil(LStencil::Create(2, 2)), S_OK);
    EXPECT_EQ(mRenderer->PushClipOffset({1, 1}), S_OK);
    EXPECT_EQ(mRenderer->PushClipRect({1, 1, 5, 5}, {1, 1, 5, 5}, LStencil::Create(2, 2), true), S_OK);
    EXPECT_EQ(mRenderer->PushClip(), S_OK);
    EXPECT_EQ(mRenderer->PopClip(), S_OK);
    EXPECT_EQ(mRenderer->SetClipRect({1, 1, 5, 5}), S_OK);
    EXPECT_EQ(mRenderer->Translate({1, 1}), S_OK);
    EXPECT_EQ(mContext->GetState(), before);
    EXPECT_TRUE(mContext->GetSavedStates().empty());
    EXPECT_EQ(mContext->GetViewport(), (RectL{0, 0, 200, 100}));
    EXPECT_FALSE(mRenderer->GetCurrentContext());
}

TEST_F(RenderContexts, BaseSetClipRectAndTranslateStoreValuesUnrounded)
{
    mRenderer->RenderStart(mContext);
    // Unlike the pushes above, the base SetClipRect and Translate keep fractions as given.
    mRenderer->SetClipRect({0.25, 0.5, 10.75, 3.125});
    mRenderer->Translate({1.5, -0.25});
    mRenderer->SetViewport({2, 3, 40, 50});
    EXPECT_EQ(mContext->GetState().clip, (RectD{0.25, 0.5, 10.75, 3.125}));
    EXPECT_EQ(mContext->GetState().originX, 1.5);
    EXPECT_EQ(mContext->GetState().originY, -0.25);
    EXPECT_EQ(mContext->GetViewport(), (RectL{2, 3, 40, 50}));
}

TEST_F(RenderContexts, FillAndFrameRectDrawsOnlyThePartsWithAlpha)
{
    struct Case {
        ColorF fill;
        ColorF frame;
        std::vector<std::string> calls;
        const char* name;
    };
    // A part is drawn only when its colour's alpha is non-zero, and 0.5 counts as visible. The
    // FillAndFrameRect call itself is always recorded.
    const Case cases[] = {
        {{1, 0, 0, 1}, {0, 0, 1, 1}, {"FillAndFrameRect", "FillRect", "FrameRect"}, "both"},
        {{1, 0, 0, 0}, {0, 0, 1, 1}, {"FillAndFrameRect", "FrameRect"}, "frame only"},
        {{1, 0, 0, 0.5f}, {0, 0, 1, 0}, {"FillAndFrameRect", "FillRect"}, "fill only"},
        {{1, 0, 0, 0}, {0, 0, 1, 0}, {"FillAndFrameRect"}, "neither"},
    };
    mRenderer->RenderStart(mContext);
    for (const Case& c : cases) {
        mRenderer->ClearCalls();
        mRenderer->FillAndFrameRect({1, 2, 3, 4}, c.fill, c.frame, 2.0f);
        EXPECT_EQ(mRenderer->Names(), c.calls) << c.name;
        const auto fills = mRenderer->CallsNamed("FillRect");
        if (!fills.empty()) {
            // The fill passes the rectangle and colour unchanged, followed by true. RecordedColor
            // formats the expected colour the way the fake records it.
            EXPECT_EQ(fills[0].args, "(1,2,3,4) " + RecordedColor(c.fill) + " true") << c.name;
        }
    }
}

TEST_F(RenderContexts, TheFakeRecordsTheStateAtEachCall)
{
    mRenderer->RenderStart(mContext);
    // The relative push at (10,20) moves the origin to (10,20) and leaves the clip (0,0,30,40) in
    // the new coordinates.
    mRenderer->PushClipRect({10, 20, 30, 40}, {10, 20, 30, 40}, nullptr, true);
    mRenderer->DrawLine({0, 0}, {5, 5}, {0, 1, 0, 1}, 1.5f);
    mRenderer->PopClip();
    mRenderer->DrawLine({0, 0}, {5, 5}, {0, 1, 0, 1}, 1.5f);
    const auto lines = mRenderer->CallsNamed("DrawLine");
    ASSERT_EQ(lines.size(), 2u);
    // Line endpoints are recorded as given and are not shifted by the origin.
    EXPECT_EQ(lines[0].args, "(0,0) (5,5) 0xff00ff00 1.5");
    EXPECT_EQ(lines[0].state.originX, 10.0);
    EXPECT_EQ(lines[0].state.originY, 20.0);
    EXPECT_EQ(lines[0].state.clip, (RectD{0, 0, 30, 40}));
    // savedDepth is the size of the saved stack when the call was made.
    EXPECT_EQ(lines[0].savedDepth, 1u);
    // After PopClip the second line sees origin 0 and an empty saved stack.
    EXPECT_EQ(lines[1].state.originX, 0.0);
    EXPECT_EQ(lines[1].savedDepth, 0u);
}
