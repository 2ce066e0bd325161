// ZQ::LRootWindow: the root of a control tree.
#include "ZQFramework/ControlBase/Window/RootWindow.h"

namespace ZQ {

LRootWindow::~LRootWindow() = default;

}  // namespace ZQ
