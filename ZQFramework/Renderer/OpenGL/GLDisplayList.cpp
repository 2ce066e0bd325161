// GL display lists: names on first use, compile, replay, release.
#include "ZQFramework/Renderer/OpenGL/GLDisplayList.h"

namespace ZQ {

// A count of zero or less yields an empty pointer; otherwise the list owns count consecutive
// names, which are not asked of GL until the first BeginList.
RCPtr<LGLDisplayList> LGLDisplayList::Create(int32_t count)
{
    if (count <= 0) {
        // Every failed Create returns a copy of this one empty pointer, made once and never freed.
        static const RCPtr<LGLDisplayList>* const null = new RCPtr<LGLDisplayList>();
        return *null;
    }
    return RCPtr<LGLDisplayList>(new LGLDisplayList(count));
}

LGLDisplayList::~LGLDisplayList()
{
    const GLApi& gl = GLApi::Get();
    // The names are deleted as one block of mCount, and only if they were generated and GL still
    // reports the first one as a list.
    if (mFirst != kNoName && gl.IsList(mFirst))
        gl.DeleteLists(mFirst, mCount);
}

ZQRESULT LGLDisplayList::BeginList(int32_t index)
{
    const GLApi& gl = GLApi::Get();
    // The block of mCount names is generated on first use. GenLists gives 0 on failure, which is
    // turned back into kNoName so a later BeginList tries again.
    if (mFirst == kNoName) {
        mFirst = gl.GenLists(mCount);
        if (mFirst == 0) {
            mFirst = kNoName;
            gl.DrainErrors();
            return E_FAIL;
        }
    }
    ZQRESULT result = E_FAIL;
    // The index must lie in [0, mCount); with mCount 1, only index 0 compiles, into name mFirst +
    // 0.
    if (index >= 0 && index < mCount && gl.IsList(mFirst)) {
        gl.NewList(mFirst + static_cast<GLuint>(index), GL_COMPILE);
        result = S_OK;
    }
    gl.DrainErrors();
    return result;
}

ZQRESULT LGLDisplayList::EndList()
{
    const GLApi& gl = GLApi::Get();
    if (mFirst == kNoName || !gl.IsList(mFirst))
        return E_FAIL;
    gl.EndList();
    gl.DrainErrors();
    return S_OK;
}

ZQRESULT LGLDisplayList::CallLists(int32_t first, int32_t count)
{
    const GLApi& gl = GLApi::Get();
    if (mFirst == kNoName)
        return E_FAIL;
    // The sum is taken in 64 bits so a large first plus count cannot wrap. With mCount 1, first 1
    // and count 1 give 2 > 1, which is E_INVALIDARG; count 0 replays nothing and returns S_OK.
    if (first < 0 || count < 0 || static_cast<int64_t>(first) + count > mCount)
        return E_INVALIDARG;
    ZQRESULT result = S_OK;
    for (int32_t i = first; i < first + count; ++i) {
        const GLuint name = mFirst + static_cast<GLuint>(i);
        // Replay stops at the first name GL no longer reports as a list; lists before it have
        // already been called.
        if (!gl.IsList(name)) {
            result = E_FAIL;
            break;
        }
        gl.CallList(name);
    }
    gl.DrainErrors();
    return result;
}

}  // namespace ZQ
