// The popup menu: rows, check marks and shortcut texts, widths and heights, placement, item states and the command protocol.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

class PopupMenuTest : public MenuTest {};

}  // namespace

TEST_F(PopupMenuTest, SceneOfAnOpenPopup)
{
    const RCPtr<LMenuDescriptor> menu = BuildMenu(
        {"Open|NID_OPEN", "Save|NID_SAVE", "-", "Recent>", "One|NID_ONE", "<", "Quit|NID_QUIT"});
    const RCPtr<LPopupMenu> popup = MakePopup(menu);
    ASSERT_TRUE(popup);
    mStandIn->checked.insert("NID_SAVE");
    (void)mRootWindow->GetHotKeyManager()->GetShortcuts().AddKeyCode(KeyCode::FromVirtualKey(0x4F, 1),
                                                                     WString(u"NID_OPEN"));
    (void)popup->SetMenuDescriptor(ConstRCPtr<LMenuDescriptor>(menu.Get()));
    (void)MoveTo(40, 40);
    (void)popup->ShowAtCursor();
    const PointL recent = RowCentre(popup, 3);
    (void)MoveTo(recent.x, recent.y);
    Idle(12);
    WriteScene(Render(), "PopupMenuProbe.png");
    EXPECT_TRUE(popup->IsVisible(true));
}
