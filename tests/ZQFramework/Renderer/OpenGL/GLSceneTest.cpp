// One scene drawn by the OpenGL renderer (type 0) and the Cairo renderer (type 1): every element
// lands in the same place, compared by bounding boxes (the two rasterise differently).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GLTestSupport.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"

namespace {

using ZQTest::GLColor;

// The size shared by both renderers' canvases, so their bounds are compared in one coordinate
// space.
constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 100;

struct Element {
    const char* name;
    // How many pixels each edge of the GL bounds may stray from the Cairo bounds; it is larger for
    // stroked shapes and text.
    int32_t tolerance;
    // Takes the base renderer type, so the same call runs on either renderer.
    std::function<void(ZQ::LRenderer&)> draw;
};

std::vector<Element> Scene()
{
    // Static locals let the capture-free lambdas below refer to these objects, and keep them alive
    // for every call of Scene.
    static const ZQ::RCPtr<ZQ::LBitmap> bitmap = ZQ::LBitmap::CreateFilledBitmap({12, 8},
                                                                                 GLColor(0xFF208020u));
    static ZQ::PolylineF triangle({{0, 0}, {30, 0}, {15, 20}});
    static ZQ::PolylineF zigzag({{0, 0}, {10, 10}, {20, 0}, {30, 10}}, 1.0f);
    static ZQ::ColorRectListF bars = [] {
        ZQ::ColorRectListF list;
        list.Add({0, 0, 5, 10}, 0xFFC00000u);
        list.Add({10, 0, 5, 20}, 0xFF00C000u);
        // The scale is applied when the list is drawn, so both renderers get the same scaled bars.
        list.SetScale(2, 1);
        return list;
    }();
    return {
        {"fill", 0,
         [](ZQ::LRenderer& r) {
             r.FillRect({10, 10, 30, 20}, GLColor(0xFF3060C0u), true);
         }},
        {"frame", 1,
         [](ZQ::LRenderer& r) {
             r.FrameRect({50, 10, 30, 20}, GLColor(0xFF000000u), 1.0f);
         }},
        {"bitmap", 0,
         [](ZQ::LRenderer& r) {
             r.DrawBitmap(bitmap, {90, 10, 24, 16}, ZQ::ResizeType::Stretch);
         }},
        {"polygon", 1,
         [](ZQ::LRenderer& r) {
             r.FillPolygon(triangle, GLColor(0xFFE08000u), {120, 10}, {1, 1}, true);
         }},
        {"polyline", 2,
         [](ZQ::LRenderer& r) {
             r.DrawPolyline(zigzag, GLColor(0xFF800080u), {10, 50}, {1, 1}, true);
         }},
        {"bars", 0,
         [](ZQ::LRenderer& r) {
             r.DrawColorRectList(bars, {50, 50}, true);
         }},
        {"text", 3,
         [](ZQ::LRenderer& r) {
             // Text needs the most slack (3) because the two renderers rasterise glyphs
             // differently.
             r.DrawText(u"Hello", ZQ::LFont::GetFont(u"Liberation Sans", 14.0f, 0), {90, 50},
                        GLColor(0xFF000000u));
         }},
    };
}

class GLSceneTest : public ZQTest::GLRendererTestBase {
protected:
    ZQTest::PixelImage DrawGL(const Element& element)
    {
        const auto context = Offscreen(kWidth, kHeight);
        Paint(context, [&] { element.draw(*mRenderer); });
        return Read(context);
    }
    ZQTest::PixelImage DrawCairo(const Element& element)
    {
        ZQ::RCPtr<ZQ::LGDIRenderer> cairo(new ZQ::LGDIRenderer);
        ZQ::RCPtr<ZQ::LRenderContextInfo> context;
        EXPECT_EQ(cairo->InitRenderContextInfo({0, 0, kWidth, kHeight}, Platform::WindowHandle::Null, true,
                                               context),
                  S_OK);
        // The whole canvas is added to the update region before the paint starts.
        context->GetUpdateRegion().AddRect({0, 0, kWidth, kHeight});
        cairo->RenderStart(context);
        element.draw(*cairo);
        cairo->RenderFinish(context);
        auto* gdi = dynamic_cast<ZQ::LGDIRenderContextInfo*>(context.Get());
        // The result is read from the Cairo context's front surface, which is where its finished
        // paint is stored.
        return ZQTest::ImageFromSurface(gdi->GetFrontSurface()->GetSurface());
    }
};

TEST_F(GLSceneTest, EveryElementLandsWhereTheCairoRendererPutsIt)
{
    for (const Element& element : Scene()) {
        // Names the element in any failure message, because the loop shares one test.
        SCOPED_TRACE(element.name);
        const ZQTest::PixelRect gl = ZQTest::InkBounds(DrawGL(element));
        const ZQTest::PixelRect cairo = ZQTest::InkBounds(DrawCairo(element));
        // A blank image gives empty bounds; these asserts stop two empty results from counting as
        // a match.
        ASSERT_FALSE(gl.IsEmpty());
        ASSERT_FALSE(cairo.IsEmpty());
        EXPECT_TRUE(ZQTest::BoundsNear(gl, cairo, element.tolerance)) << "GL " << gl << ", Cairo " << cairo;
    }
}

}  // namespace
