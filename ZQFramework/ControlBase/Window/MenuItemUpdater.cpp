// The menu item updater's link back to its control.
#include "ZQFramework/ControlBase/Window/MenuItemUpdater.h"

#include "ZQFramework/ControlBase/Window/Control.h"

namespace ZQ {

LMenuItemUpdater::LMenuItemUpdater(const RCPtr<LControl>& control) : mControl(control)
{
}

LMenuItemUpdater::~LMenuItemUpdater() = default;

void LMenuItemUpdater::ClearControl()
{
    mControl = nullptr;
}

}  // namespace ZQ
