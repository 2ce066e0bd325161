// Interning of notification names, and the pooled notification's life.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "CountedProbe.h"
#include "ZQFramework/Notification/Notification.h"

using namespace ZQ;
using ZQTest::LCountedProbe;
using ZQTest::ProbeLog;

namespace {

// Pooling is process-wide: every test leaves it off and the pool empty.
class NotificationPooling : public ::testing::Test {
protected:
    // Turning pooling off also destroys the pooled notifications (see the off-and-on test below),
    // so each fixture test ends with pooling off and an empty pool even when its assertions fail
    // midway.
    void TearDown() override { LNotification::EnablePooling(false); }
};

}  // namespace

TEST(NotificationNames, NullAndEmptyNamesHaveNoIdAndAddNothing)
{
    // The count is taken first so the test shows that null and empty names add nothing, whatever
    // names earlier tests have already interned.
    const uint32_t before = LNotification::GetNameRegistry().GetCount();
    EXPECT_EQ(LNotification::GetNotificationID(nullptr), 0u);
    EXPECT_EQ(LNotification::GetNotificationID(u""), 0u);
    EXPECT_EQ(LNotification::GetNameRegistry().GetCount(), before);
}

TEST(NotificationNames, SameTextFromTwoBuffersGivesOneIdAndTheIdInternsToItself)
{
    std::u16string first = u"NID_TEST_INTERN_TWICE";
    std::u16string second = u"NID_TEST_INTERN_TWICE";
    // The two strings must live in separate buffers, so the matching id shows that lookup goes by
    // the text and not by the pointer.
    ASSERT_NE(first.data(), second.data());
    const NotificationID id = LNotification::GetNotificationID(first.c_str());
    const uint32_t count = LNotification::GetNameRegistry().GetCount();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(LNotification::GetNotificationID(second.c_str()), id);
    // IdAsName turns the id back into a pointer to the registered characters; looking that pointer
    // up must give the same id and add no entry.
    EXPECT_EQ(LNotification::GetNotificationID(IdAsName(id)), id);
    EXPECT_EQ(LNotification::GetNameRegistry().GetCount(), count);
    // The id points at the registered, NUL-terminated characters.
    EXPECT_EQ(std::u16string(IdAsName(id)), first);
    // The registry keeps its own copy of the characters, so the id never points into the caller's
    // buffer.
    EXPECT_NE(IdAsName(id), first.c_str());
}

TEST(NotificationNames, NamesDifferingInCaseGetIdsOfTheirOwn)
{
    const NotificationID upper = LNotification::GetNotificationID(u"NID_CASE_TEST");
    // Lookup is case-sensitive: these two spellings differ only in the middle word and must not
    // share an id.
    const NotificationID lower = LNotification::GetNotificationID(u"NID_case_TEST");
    EXPECT_NE(upper, 0u);
    EXPECT_NE(lower, 0u);
    EXPECT_NE(upper, lower);
}

TEST(NotificationNames, IdsStayValidWhileTheRegistryGrows)
{
    const NotificationID first = LNotification::GetNotificationID(u"NID_GROWTH_FIRST");
    std::vector<std::u16string> names;
    // Builds 200 distinct names: i % 26 picks the capital letter and i / 26 picks a small letter
    // from 'a' to 'h', e.g. i = 27 gives "NID_GROWTH_Bb".
    for (int i = 0; i < 200; ++i)
        names.push_back(u"NID_GROWTH_" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                        std::u16string(1, static_cast<char16_t>(u'a' + i / 26)));
    for (const auto& name : names)
        (void)LNotification::GetNotificationID(name.c_str());
    // The id is the address of the stored name, so registering 200 more names must not move or
    // copy the first one's characters.
    EXPECT_EQ(LNotification::GetNotificationID(u"NID_GROWTH_FIRST"), first);
    EXPECT_EQ(std::u16string(IdAsName(first)), u"NID_GROWTH_FIRST");
}

TEST(NotificationNames, FindNotificationIdIndexFindsTheEntryByAddressOnly)
{
    WStringArray names;
    names.Add(WString(u"NID_A"));
    names.Add(WString(u"NID_B"));
    // An id is the address of a name's characters, here taken straight from the array's second
    // element.
    const auto idOfB = reinterpret_cast<NotificationID>(names.GetAt(1).GetString());
    EXPECT_EQ(FindNotificationIdIndex(names, idOfB), 1);
    // Equal text elsewhere is not the entry.
    const WString otherB(u"NID_B");
    // A different string with equal text has another address, so the search reports -1 for not
    // found.
    EXPECT_EQ(FindNotificationIdIndex(names, reinterpret_cast<NotificationID>(otherB.GetString())), -1);
    // An empty array also gives -1.
    EXPECT_EQ(FindNotificationIdIndex(WStringArray(), idOfB), -1);
}

TEST(NotificationNames, GetNotificationNameOfAnIdGivesTheRegisteredName)
{
    const NotificationID id = LNotification::GetNotificationID(u"NID_NAME_BACK");
    // Create accepts the interned name pointer as a name, and the notification's id must be the
    // same id.
    const auto notification = LNotification::Create(IdAsName(id));
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->GetID(), id);
    EXPECT_TRUE(notification->GetNotificationName() == u"NID_NAME_BACK");
}

TEST(NotificationCreate, EmptyNameGivesNullAndLeavesTheAttachedObjectAlone)
{
    ProbeLog log;
    RCPtr<LCountedProbe> probe(new LCountedProbe(&log));
    // The same checks run once with pooling off and once with it on.
    for (bool pooling : {false, true}) {
        LNotification::EnablePooling(pooling);
        if (pooling) {
            // A non-empty pool is not touched either.
            (void)LNotification::Create(u"NID_FILL_POOL");
            ASSERT_EQ(LNotification::GetPoolCount(), 1u);
        }
        EXPECT_FALSE(LNotification::Create(u"", probe));
        EXPECT_FALSE(LNotification::Create(nullptr, probe));
        // A count of 1 means neither failed Create kept a reference to the probe.
        EXPECT_EQ(probe->GetReferenceCount(), 1);
        // The pool is neither filled nor drained by a failed Create.
        EXPECT_EQ(LNotification::GetPoolCount(), pooling ? 1u : 0u);
    }
    // This is not a fixture test, so pooling has to be switched off here by hand.
    LNotification::EnablePooling(false);
}

TEST(NotificationCreate, WithoutPoolingTheLastReleaseDestroysAndDropsTheAttachedObject)
{
    ProbeLog log;
    auto notification = LNotification::Create(u"NID_UNPOOLED", RCPtr<LCountedProbe>(new LCountedProbe(&log)));
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->GetReferenceCount(), 1);
    // A freshly created notification is shareable and not yet in any queue.
    EXPECT_TRUE(notification->IsShareable());
    EXPECT_FALSE(notification->IsQueued());
    EXPECT_EQ(log.destroyed.load(), 0);
    // Dropping the only holder destroys the notification, and with it the reference to the
    // attached probe.
    notification = nullptr;
    EXPECT_EQ(log.destroyed.load(), 1);
    EXPECT_EQ(LNotification::GetPoolCount(), 0u);
}

TEST_F(NotificationPooling, TheReleasedNotificationIsReusedWithTheNewIdAndObject)
{
    LNotification::EnablePooling(true);
    ProbeLog firstLog;
    ProbeLog secondLog;
    auto notification = LNotification::Create(u"NID_POOL_FIRST",
                                              RCPtr<LCountedProbe>(new LCountedProbe(&firstLog, 1)));
    // The address is kept to show that the pooled object is the one handed out again.
    const LNotification* address = notification.Get();
    notification = nullptr;
    // Pooled: its attached object dropped at the last release, its old id kept.
    EXPECT_EQ(firstLog.destroyed.load(), 1);
    ASSERT_EQ(LNotification::GetPoolCount(), 1u);

    RCPtr<LCountedProbe> second(new LCountedProbe(&secondLog, 2));
    auto reused = LNotification::Create(u"NID_POOL_SECOND", second);
    // Create takes the notification from the pool instead of allocating one, which empties the
    // pool.
    EXPECT_EQ(reused.Get(), address);
    EXPECT_EQ(LNotification::GetPoolCount(), 0u);
    EXPECT_EQ(reused->GetID(), LNotification::GetNotificationID(u"NID_POOL_SECOND"));
    EXPECT_EQ(reused->GetAttachedObject().Get(), second.Get());
    EXPECT_EQ(reused->GetReferenceCount(), 1);
    // Two references: the test's `second` and the reused notification's attachment.
    EXPECT_EQ(second->GetReferenceCount(), 2);
}

TEST_F(NotificationPooling, ThePoolIsAStackOfEveryNotificationAliveAtOnce)
{
    LNotification::EnablePooling(true);
    std::vector<NotificationRCPtr> alive;
    for (int i = 0; i < 5; ++i)
        alive.push_back(LNotification::Create(u"NID_POOL_STACK"));
    // alive.clear() destroys the elements first to last, so the last element is the last one
    // pooled.
    const LNotification* lastReleased = alive.back().Get();
    alive.clear();  // released first to last
    EXPECT_EQ(LNotification::GetPoolCount(), 5u);
    // The pool works as a stack: the next Create takes the most recently pooled notification.
    EXPECT_EQ(LNotification::Create(u"NID_POOL_STACK").Get(), lastReleased);
}

TEST_F(NotificationPooling, SwitchingPoolingOffDestroysThePooledNotificationsAndOnAgainStartsEmpty)
{
    LNotification::EnablePooling(true);
    {
        auto a = LNotification::Create(u"NID_POOL_OFF");
        auto b = LNotification::Create(u"NID_POOL_OFF");
    }
    // Both notifications were pooled when their scope ended.
    EXPECT_EQ(LNotification::GetPoolCount(), 2u);
    LNotification::EnablePooling(false);
    // Switching pooling off destroys everything in the pool.
    EXPECT_EQ(LNotification::GetPoolCount(), 0u);
    LNotification::EnablePooling(true);
    EXPECT_EQ(LNotification::GetPoolCount(), 0u);
    {
        auto c = LNotification::Create(u"NID_POOL_OFF");
    }
    // Pooling works again once switched back on.
    EXPECT_EQ(LNotification::GetPoolCount(), 1u);
}

TEST_F(NotificationPooling, ExtraHoldersDoNotPoolUntilTheLastIsGone)
{
    LNotification::EnablePooling(true);
    auto notification = LNotification::Create(u"NID_POOL_SHARED");
    // Converting to a read-only pointer adds a second holder of the same object.
    ConstNotificationRCPtr other = notification;
    EXPECT_EQ(other.Get(), notification.Get());  // shareable: never copied
    notification = nullptr;
    // One holder is still left, so nothing has been pooled yet.
    EXPECT_EQ(LNotification::GetPoolCount(), 0u);
    other = nullptr;
    EXPECT_EQ(LNotification::GetPoolCount(), 1u);
}
