// Fixtures of the list box suites: lists made from the test skin, item texts in and row texts out.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "ControlsTestKit.h"
#include "ZQFramework/Controls/ListBox.h"
#include "ZQFramework/Controls/ListBoxItem.h"
#include "ZQFramework/Notification/NotificationClient.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

namespace ZQTest {

// Keeps the name and the attached object of every notification it hears.
class AttachmentRecorder : public ZQ::LNotificationClient {
public:
    ZQ::NHRESULT ReceiveNotification(const ZQ::NotificationDistributorRCPtr&,
                                     const ZQ::ConstNotificationRCPtr& notification) override
    {
        names.push_back(Narrow(notification->GetNotificationName()));
        attached.push_back(notification->GetAttachedObject());
        return 1;
    }
    std::vector<std::string> names;
    std::vector<ZQ::ConstRCPtr<ZQ::LRefCountedObject>> attached;
};

// The skin's lists have a 1-pixel border and rows 20 pixels high: a list 102 pixels high shows five
// whole rows.
class ListBoxTest : public ControlsTest {
protected:
    static constexpr int32_t kRowHeight = 20;

    ZQ::RCPtr<ZQ::LListBox> AddList(const char16_t* skinName = u"listBox", double width = 200.0,
                                    double height = 102.0, double x = 20.0, double y = 20.0)
    {
        const ZQ::ControlRCPtr control = Add(skinName, x, y, width, height);
        ZQ::RCPtr<ZQ::LListBox> list(dynamic_cast<ZQ::LListBox*>(control.Get()));
        EXPECT_TRUE(list) << "no list box made from " << Narrow(ZQ::WString(skinName));
        return list;
    }

    static ZQ::WStringArray Texts(std::initializer_list<const char16_t*> texts)
    {
        ZQ::WStringArray array;
        for (const char16_t* text : texts)
            (void)array.Add(ZQ::WString(text));
        return array;
    }

    // "Item 0" ... "Item n-1".
    static ZQ::WStringArray NumberedTexts(int32_t count)
    {
        ZQ::WStringArray array;
        for (int32_t i = 0; i < count; ++i)
            (void)array.Add(ZQ::WString::FromFormat(u"Item %d", i));
        return array;
    }

    static ZQ::RCPtr<ZQ::LTaggableObject> TextItem(const char16_t* text)
    {
        return ZQ::LStringWrapper::CreateTaggable(ZQ::WString(text));
    }

    static std::string ItemText(ZQ::LListBox& list, int32_t index)
    {
        const ZQ::RCPtr<ZQ::LTaggableObject>& data = list.GetItemData(index);
        return data ? Narrow(data->ToString()) : std::string("(null)");
    }

    static std::vector<std::string> ItemTexts(ZQ::LListBox& list)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < list.GetItemCount(); ++i)
            texts.push_back(ItemText(list, i));
        return texts;
    }

    static ZQ::LListBoxItem* Row(ZQ::LListBox& list, uint32_t position)
    {
        ZQ::RCPtr<ZQ::LListBoxItem> row;
        list.GetItemControl(row, position);
        return row.Get();
    }

    // The text each row shows, top row first.
    static std::vector<std::string> RowTexts(ZQ::LListBox& list)
    {
        std::vector<std::string> texts;
        for (uint32_t p = 0; p < list.GetRowCount(); ++p)
            texts.push_back(Narrow(Row(list, p)->GetText()));
        return texts;
    }

    // The centre of a row in root-window client coordinates.
    ZQ::PointL RowCentre(ZQ::LListBox& list, uint32_t position)
    {
        return CentreOf(ZQ::ControlRCPtr(Row(list, position)));
    }

    int32_t CountEvents(const std::string& event)
    {
        int32_t count = 0;
        for (const std::string& seen : Events())
            count += seen == event ? 1 : 0;
        return count;
    }
};

}  // namespace ZQTest
