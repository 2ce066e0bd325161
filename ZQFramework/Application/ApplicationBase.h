// ZQ::LApplicationBase<T>: the application base that the program's application class T derives from.
#pragma once

#include "ZQFramework/Application/ApplicationBaseWin.h"

namespace ZQ {

// T is the application class; the platform half lives in LApplicationBaseWin, which T completes with
// the settings version, the main control's name, the settings documents, the renderer type and CanClose.
template <class T>
class LApplicationBase : public LApplicationBaseWin {
public:
    using LApplicationBaseWin::LApplicationBaseWin;
};

}  // namespace ZQ
