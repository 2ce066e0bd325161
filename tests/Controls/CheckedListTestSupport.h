// Fixtures of the checked list and tree suites: lists and trees from the test skin, recorders of their check-box reports, rows and their check boxes.
#pragma once

#include <string>
#include <vector>

#include "ListBoxTestSupport.h"
#include "ZQFramework/ControlBase/Storage/ResourceLoader.h"
#include "ZQFramework/ControlBase/Window/IndexedDataWithValueParam.h"
#include "ZQFramework/Controls/CheckedListBox.h"
#include "ZQFramework/Controls/TreeView.h"

namespace ZQTest {

// One check-box report of a list: its name, item index and value.
struct CheckReport {
    std::string name;
    int32_t index;
    double value;
    bool operator==(const CheckReport& other) const
    {
        return name == other.name && index == other.index && value == other.value;
    }
};

inline std::ostream& operator<<(std::ostream& out, const CheckReport& report)
{
    return out << report.name << "(" << report.index << ", " << report.value << ")";
}

// Keeps "NID_ITEM_CHECK_CHANGE" and "NID_ITEM_CHECKBOX_CLICKED" with their parameters.
class CheckReportRecorder : public ZQ::LNotificationClient {
public:
    ZQ::NHRESULT ReceiveNotification(const ZQ::NotificationDistributorRCPtr&,
                                     const ZQ::ConstNotificationRCPtr& notification) override
    {
        const auto* param = dynamic_cast<const ZQ::LIndexedDataWithValueParam*>(
            notification->GetAttachedObject().Get());
        reports.push_back({Narrow(notification->GetNotificationName()), param ? param->index : -99,
                           param ? param->value : -1.0});
        texts.push_back(param ? Narrow(param->ToString()) : std::string());
        return 1;
    }
    std::vector<CheckReport> reports;
    std::vector<std::string> texts;
};

// The skin's checked rows are 22 pixels high with a 16-pixel check box at x 6; rows with icons are 26
// high with a 20-pixel box; tree rows 20 high with a 16-pixel expander at x 2, their text at 22.
class CheckedListTest : public ListBoxTest {
protected:
    static constexpr int32_t kCheckedRowHeight = 22;
    static constexpr int32_t kExpanderWidth = 16;

    ZQ::RCPtr<ZQ::LCheckedListBox> AddCheckedList(const char16_t* skinName = u"checkedListBox",
                                                  double height = 112.0, double x = 20.0, double y = 20.0,
                                                  double width = 200.0)
    {
        const ZQ::ControlRCPtr control = Add(skinName, x, y, width, height);
        ZQ::RCPtr<ZQ::LCheckedListBox> list(dynamic_cast<ZQ::LCheckedListBox*>(control.Get()));
        EXPECT_TRUE(list) << "no checked list made from " << Narrow(ZQ::WString(skinName));
        return list;
    }

    ZQ::RCPtr<ZQ::LTreeView> AddTree(double height = 102.0, double x = 20.0, double y = 20.0,
                                     double width = 200.0)
    {
        const ZQ::ControlRCPtr control = Add(u"treeView", x, y, width, height);
        ZQ::RCPtr<ZQ::LTreeView> tree(dynamic_cast<ZQ::LTreeView*>(control.Get()));
        EXPECT_TRUE(tree);
        return tree;
    }

    ZQ::RCPtr<CheckReportRecorder> RecordChecks(const ZQ::RCPtr<ZQ::LCheckedListBox>& list)
    {
        const ZQ::RCPtr<CheckReportRecorder> recorder(new CheckReportRecorder);
        for (const char16_t* name : {u"NID_ITEM_CHECK_CHANGE", u"NID_ITEM_CHECKBOX_CLICKED"})
            EXPECT_NE(
                0u, recorder->RegisterForNotification(ZQ::NotificationDistributorRCPtr(list.Get()), name, 0));
        mCheckRecorders.push_back(recorder);
        return recorder;
    }

    static ZQ::RCPtr<ZQ::LButton> BoxOfRow(ZQ::LCheckedListBox& list, uint32_t position)
    {
        const ZQ::RCPtr<ZQ::LCheckedListBoxItem> row = list.GetCheckedItemControl(position);
        return row ? row->GetCheckBox() : ZQ::RCPtr<ZQ::LButton>();
    }

    // The check box values of the rows, top row first (-1 for a hidden box).
    static std::vector<double> BoxValues(ZQ::LCheckedListBox& list)
    {
        std::vector<double> values;
        for (uint32_t p = 0; p < list.GetRowCount(); ++p) {
            const ZQ::RCPtr<ZQ::LButton> box = BoxOfRow(list, p);
            values.push_back(box && box->IsVisible(false) ? box->GetValue() : -1.0);
        }
        return values;
    }

    void ClickBox(ZQ::LCheckedListBox& list, uint32_t position)
    {
        const ZQ::RCPtr<ZQ::LButton> box = BoxOfRow(list, position);
        ASSERT_TRUE(box) << "no check box on row " << position;
        Click(ZQ::ControlRCPtr(box.Get()));
    }

    void TearDown() override
    {
        for (const ZQ::RCPtr<CheckReportRecorder>& recorder : mCheckRecorders)
            (void)recorder->UnregisterForAllNotifications();
        mCheckRecorders.clear();
        ListBoxTest::TearDown();
    }

    SkinImageLoading mImages;  // the icons and glyphs of these skins

    std::vector<ZQ::RCPtr<CheckReportRecorder>> mCheckRecorders;
};

}  // namespace ZQTest
