// The process's GLU tessellator, its vertex buffer and the vertices made at crossings.
#include "ZQFramework/Renderer/OpenGL/GLPolygon.h"

#include <array>
#include <deque>
#include <vector>

#include "ZQFramework/Renderer/OpenGL/GLApi.h"

namespace ZQ {

namespace {

// The shared state of the one tessellator. Tessellate fills the vertex buffer, and GLU's callbacks
// turn its output straight into GL calls.
struct Tessellator {
    GLUtesselator* tess = nullptr;
    // 3 doubles per point; grows, never shrinks.
    std::vector<double> vertices;
    // Vertices made at crossings during one polygon; a deque keeps their addresses fixed.
    std::deque<std::array<double, 3>> combined;
};

void GLAPIENTRY OnBegin(GLenum mode)
{
    GLApi::Get().Begin(mode);
}

void GLAPIENTRY OnVertex(void* data)
{
    GLApi::Get().Vertex3dv(static_cast<const GLdouble*>(data));
}

void GLAPIENTRY OnEnd()
{
    GLApi::Get().End();
}

Tessellator& Shared();

// GLU asks for a vertex at a crossing. The new one is stored in the deque and handed back through
// out, and GLU later passes it to OnVertex like any other vertex.
void GLAPIENTRY OnCombine(GLdouble coords[3], void* /*neighbours*/[4], GLfloat /*weights*/[4], void** out)
{
    // Adding to a deque's end never moves its existing elements, so pointers handed out earlier
    // stay valid until the deque is cleared.
    auto& made = Shared().combined.emplace_back();
    made = {coords[0], coords[1], coords[2]};
    *out = made.data();
}

Tessellator& Shared()
{
    // Immortal: made by the first polygon, never deleted.
    static Tessellator* const shared = new Tessellator;
    // Made on first use and kept until the process exits.
    return *shared;
}

}  // namespace

CGLPolygon::CGLPolygon()
{
    Tessellator& shared = Shared();
    // Only the first construction sets the tessellator up. If NewTess fails, the pointer stays
    // null, Tessellate does nothing, and the next construction tries again.
    if (shared.tess)
        return;
    const GLApi& gl = GLApi::Get();
    shared.tess = gl.NewTess();
    if (!shared.tess)
        return;
    // A fixed +z normal tells GLU that the outline lies in the xy plane, so it does not compute a
    // normal.
    gl.TessNormal(shared.tess, 0, 0, 1);
    gl.TessProperty(shared.tess, GLU_TESS_TOLERANCE, 1.0);
    gl.TessCallback(shared.tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&OnBegin));
    gl.TessCallback(shared.tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&OnVertex));
    gl.TessCallback(shared.tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&OnEnd));
    gl.TessCallback(shared.tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(&OnCombine));
}

void CGLPolygon::Tessellate(const PolylineF& polyline)
{
    Tessellator& shared = Shared();
    if (!shared.tess)
        return;
    const GLApi& gl = GLApi::Get();
    const uint32_t count = polyline.GetCount();
    // The buffer is resized before any vertex is passed, because GLU keeps the pointers until
    // TessEndPolygon; it only grows, holding 3 doubles per point.
    if (shared.vertices.size() < static_cast<size_t>(count) * 3)
        shared.vertices.resize(static_cast<size_t>(count) * 3);
    // Crossing vertices belong to one polygon and are dropped before and after it.
    shared.combined.clear();
    gl.TessProperty(shared.tess, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
    gl.TessBeginPolygon(shared.tess, shared.vertices.data());
    gl.TessBeginContour(shared.tess);
    for (uint32_t i = 0; i < count; ++i) {
        double* vertex = &shared.vertices[static_cast<size_t>(i) * 3];
        const PointF& point = polyline.GetAt(i);
        vertex[0] = point.x;
        vertex[1] = point.y;
        vertex[2] = 0.0;
        // The same pointer serves as the coordinates and as the callback data that OnVertex passes
        // to Vertex3dv.
        gl.TessVertex(shared.tess, vertex, vertex);
    }
    gl.TessEndContour(shared.tess);
    // Ending the polygon runs the callbacks, which issue the Begin, Vertex and End calls.
    gl.TessEndPolygon(shared.tess);
    shared.combined.clear();
}

}  // namespace ZQ
