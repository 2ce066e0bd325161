// ZQ::UITarget: the input interface of every control, through which the root window delivers pointer, key, focus and drop events.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/SizeT.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

namespace ZQ {

class LKeyParam;
class LMouseButtonParam;
class LMouseWheelParam;
class LPointWithModifiersParam;

// The file names of a drag from the shell.
using FileNameList = LWrapper<WStringArray, LRefCountedObject>;

// Results: 0 handled, 1 not handled or ignored, negative for a bad argument.
class UITarget {
public:
    virtual ZQRESULT MouseEnter() = 0;
    virtual ZQRESULT MouseMove(const RCPtr<LPointWithModifiersParam>& param) = 0;
    virtual ZQRESULT MouseButtonDown(const RCPtr<LMouseButtonParam>& param) = 0;
    virtual ZQRESULT MouseButtonUp(const RCPtr<LMouseButtonParam>& param) = 0;
    virtual ZQRESULT MouseLeave() = 0;
    virtual ZQRESULT BeginMouseDrag(int32_t button, int32_t x, int32_t y) = 0;
    virtual ZQRESULT CaptureLost() = 0;
    virtual ZQRESULT KeyInput(const RCPtr<LKeyParam>& param) = 0;
    virtual ZQRESULT MouseWheel(const RCPtr<LMouseWheelParam>& param) = 0;
    virtual ZQRESULT MouseHWheel(const RCPtr<LMouseWheelParam>& param) = 0;
    virtual ZQRESULT WindowResized(const SizeL& size) = 0;
    virtual bool CanReleaseFocus() = 0;
    virtual ZQRESULT KillFocus() = 0;
    virtual bool CanAcceptFileDrop(const RCPtr<FileNameList>& files) = 0;
    virtual ZQRESULT AcceptFileDrop(const RCPtr<FileNameList>& files) = 0;

protected:
    ~UITarget() = default;
};

}  // namespace ZQ
