// Shared set-up of the renderer suites: a recording renderer, its contexts and exception checks.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <string>

#include "RecordingRenderer.h"
#include "ZQFramework/Renderer/Font.h"

namespace ZQTest {

class RendererFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRenderer = ZQ::RCPtr<LRecordingRenderer>(new LRecordingRenderer);
        mContext = NewContext(false);
    }

    ZQ::RCPtr<ZQ::LRenderContextInfo> NewContext(bool offscreen)
    {
        ZQ::RCPtr<ZQ::LRenderContextInfo> out;
        EXPECT_EQ(
            mRenderer->InitRenderContextInfo({0, 0, 200, 100}, Platform::WindowHandle{7}, offscreen, out),
            S_OK);
        return out;
    }

    static LRecordingRenderContextInfo& Target(const ZQ::RCPtr<ZQ::LRenderContextInfo>& context)
    {
        return dynamic_cast<LRecordingRenderContextInfo&>(*context);
    }

    ZQ::RCPtr<LRecordingRenderer> mRenderer;
    ZQ::RCPtr<ZQ::LRenderContextInfo> mContext;
};

// Null font and bitmap pointers for the calls that take them. LFont and LBitmap come with the
// bitmap and font code; until then no code here may construct or destroy a pointer to them (that
// needs the complete class), so these view zeroed storage, which is what a null pointer holds.
// Replace them with plain null pointers once the classes exist.
template <class T>
const ZQ::RCPtr<T>& NullPointerOfIncompleteType()
{
    alignas(ZQ::RCPtr<T>) static const unsigned char storage[sizeof(ZQ::RCPtr<T>)] = {};
    return *std::launder(reinterpret_cast<const ZQ::RCPtr<T>*>(storage));
}

inline const ZQ::RCPtr<ZQ::LFont>& NoFont()
{
    static const ZQ::RCPtr<ZQ::LFont> none;
    return none;
}

inline const ZQ::RCPtr<ZQ::LBitmap>& NoBitmap()
{
    return NullPointerOfIncompleteType<ZQ::LBitmap>();
}

// The framework's text: kind, the message, the function, the source file and its line.
template <class Exception, class Call>
::testing::AssertionResult RaisesFrameworkError(Call call, const std::string& kindAndMessage,
                                                const std::string& function)
{
    try {
        call();
    } catch (const Exception& error) {
        const std::string text = error.what();
        const std::string head = kindAndMessage + " : " + function + " : ";
        if (text.rfind(head, 0) != 0)
            return ::testing::AssertionFailure()
                   << "text \"" << text << "\" does not begin \"" << head << "\"";
        if (text.find(" : Line ") == std::string::npos)
            return ::testing::AssertionFailure() << "text \"" << text << "\" has no line";
        return ::testing::AssertionSuccess();
    } catch (const std::exception& other) {
        return ::testing::AssertionFailure() << "another exception: " << other.what();
    }
    return ::testing::AssertionFailure() << "nothing was raised";
}

}  // namespace ZQTest
