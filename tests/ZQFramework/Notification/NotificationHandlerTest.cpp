// Handler maps: routing to member functions, chains towards the base class, and the scoped disabler.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "ZQFramework/Notification/AutoNotificationDisabler.h"
#include "ZQFramework/Notification/NotificationClient.h"
#include "ZQFramework/Notification/NotificationDistributor.h"
#include "ZQFramework/Notification/NotificationHandler.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/System/DebugOutputSink.h"

using namespace ZQ;
using Lines = std::vector<std::string>;

namespace {

// The lowest class with a map: calls the method it finds and ignores its answer.
class LBaseWidget : public LNotificationClient {
public:
    // Builds this level's handler map bound to this object. The derived constructor adds a second
    // map of its own, so one widget carries one map per class level, while the client registration
    // with a distributor stays shared by all of them.
    explicit LBaseWidget(Lines* log) : mLog(log)
    {
        mBaseHandlerRCPtr = RCPtr<LNotificationHandler<LBaseWidget>>(
            new LNotificationHandler<LBaseWidget>(this));
    }

    // Dispatch looks up a route and writes the method's answer into result. Dispatch's own return
    // value is dropped here, so the caller gets the method's answer. With no handler, mReady false
    // or no matching route, result keeps NH_FORWARD_TO_BASE.
    NHRESULT ReceiveNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                 const ConstNotificationRCPtr& notificationRCPtr) override
    {
        // The local copy keeps the handler referenced for the whole dispatch, even if a handler
        // method resets mBaseHandlerRCPtr meanwhile.
        const auto handler = mBaseHandlerRCPtr;  // held for the dispatch
        NHRESULT result = NH_FORWARD_TO_BASE;
        if (handler && mReady)
            (void)handler->Dispatch(distributorRCPtr, notificationRCPtr, &result);
        return result;
    }

    // Drops this level's route before the client-level registration is removed. The derived
    // override does the same for its own map and then calls this one, so every map in the chain
    // loses the route.
    ZQRESULT UnregisterForNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                       const char16_t* name) override
    {
        if (mBaseHandlerRCPtr)
            (void)mBaseHandlerRCPtr->UnregisterForNotification(distributorRCPtr, name);
        return LNotificationClient::UnregisterForNotification(distributorRCPtr, name);
    }

    // The "base:" and "base-other:" prefixes let a test tell from the log which level and which
    // method ran.
    NHRESULT OnBaseValueChange(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n)
    {
        mLog->push_back("base:" + Name(n));
        return NH_HANDLED;
    }
    NHRESULT OnBaseOther(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n)
    {
        mLog->push_back("base-other:" + Name(n));
        return NH_HANDLED;
    }

    // Turns the notification's name into a narrow string for the log lines, so a test sees entries
    // such as "derived:NID_VALUE_CHANGE".
    static std::string Name(const ConstNotificationRCPtr& n)
    {
        return NString(n->GetNotificationName().GetString()).GetString();
    }

    // Public so tests can add routes to this level's map directly.
    RCPtr<LNotificationHandler<LBaseWidget>> mBaseHandlerRCPtr;
    // When false, both levels skip Dispatch. The derived override then falls through to the base
    // override, which skips too, so nothing is logged.
    bool mReady = true;

protected:
    // Not owned: it points at a vector that must outlive the widget, here the fixture's mLog.
    Lines* mLog;
};

class LDerivedWidget : public LBaseWidget {
public:
    explicit LDerivedWidget(Lines* log) : LBaseWidget(log)
    {
        mNotificationHandlerRCPtr = RCPtr<LNotificationHandler<LDerivedWidget>>(
            new LNotificationHandler<LDerivedWidget>(this));
    }

    // A derived route wins only when Dispatch reports a match and the method answers something
    // other than NH_FORWARD_TO_BASE. A missing route, a forwarding answer or mReady false all pass
    // the notification to the base class's override.
    NHRESULT ReceiveNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                 const ConstNotificationRCPtr& notificationRCPtr) override
    {
        const auto handler = mNotificationHandlerRCPtr;
        NHRESULT result = NH_FORWARD_TO_BASE;
        if (handler && mReady && handler->Dispatch(distributorRCPtr, notificationRCPtr, &result) &&
            result != NH_FORWARD_TO_BASE)
            return result;
        return LBaseWidget::ReceiveNotification(distributorRCPtr, notificationRCPtr);
    }

    // Same order as the base: this map first, then the base map and the client registration
    // through the base override.
    ZQRESULT UnregisterForNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                       const char16_t* name) override
    {
        if (mNotificationHandlerRCPtr)
            (void)mNotificationHandlerRCPtr->UnregisterForNotification(distributorRCPtr, name);
        return LBaseWidget::UnregisterForNotification(distributorRCPtr, name);
    }

    // Answers mAnswer, so a test can choose whether the base map also sees the notification.
    NHRESULT OnValueChange(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n)
    {
        mLog->push_back("derived:" + Name(n));
        return mAnswer;
    }
    NHRESULT OnSecondMethod(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n)
    {
        mLog->push_back("second:" + Name(n));
        return NH_HANDLED;
    }

    RCPtr<LNotificationHandler<LDerivedWidget>> mNotificationHandlerRCPtr;
    // Set by a test to NH_FORWARD_TO_BASE to make the derived method pass the notification on.
    NHRESULT mAnswer = NH_HANDLED;
};

using DerivedRCPtr = RCPtr<LDerivedWidget>;

// Refuses registrations while asked to.
class LSwitchableDistributor : public LNotificationDistributor {
public:
    // While mRefuse is set, every new registration fails with E_FAIL before the base distributor
    // sees it. Tests use this to make handler registration and a disabler's restore fail.
    ZQRESULT RegisterClient(const NotificationReceiverRCPtr& receiver, const char16_t* name,
                            uint32_t flags) override
    {
        return mRefuse ? E_FAIL : LNotificationDistributor::RegisterClient(receiver, name, flags);
    }
    bool mRefuse = false;
};

class HandlerTest : public ::testing::Test {
protected:
    // Distributes a fresh notification straight through the fixture's distributor and returns
    // Distribute's result; no queue is involved.
    ZQRESULT Send(const char16_t* name) { return mDistributor->Distribute(LNotification::Create(name)); }

    Lines mLog;
    // Members are built in declaration order: mAsDistributor is made from mDistributor, and
    // mWidget stores &mLog, so both must come after what they use.
    RCPtr<LSwitchableDistributor> mDistributor{new LSwitchableDistributor};
    NotificationDistributorRCPtr mAsDistributor{mDistributor};
    DerivedRCPtr mWidget{new LDerivedWidget(&mLog)};
};

}  // namespace

// With NH_FORWARD_TO_BASE the derived method logs, its answer sends the notification to the base
// override, and the base method logs too, giving two lines. With NH_HANDLED only the derived line
// appears.
TEST_F(HandlerTest, ANotificationTravelsTowardsTheBaseOnlyWhileMethodsForward)
{
    struct Case {
        NHRESULT derivedAnswer;
        Lines expected;
    };
    const Case cases[] = {
        {NH_FORWARD_TO_BASE, {"derived:NID_VALUE_CHANGE", "base:NID_VALUE_CHANGE"}},
        {NH_HANDLED, {"derived:NID_VALUE_CHANGE"}},
    };
    // Both maps route the same id from the same distributor; only the second registration finds
    // the client already registered.
    ASSERT_EQ(mWidget->mNotificationHandlerRCPtr->RegisterForNotification(
                  &LDerivedWidget::OnValueChange, mAsDistributor, u"NID_VALUE_CHANGE"),
              S_OK);
    ASSERT_EQ(mWidget->mBaseHandlerRCPtr->RegisterForNotification(&LBaseWidget::OnBaseValueChange,
                                                                  mAsDistributor, u"NID_VALUE_CHANGE"),
              S_OK);
    // One registration for both maps: the client part is shared.
    EXPECT_EQ(mWidget->GetRegistrationCount(), 1);
    for (const Case& test : cases) {
        // The log is cleared per case so each expectation sees only that case's lines.
        mLog.clear();
        mWidget->mAnswer = test.derivedAnswer;
        EXPECT_EQ(Send(u"NID_VALUE_CHANGE"), S_OK);
        EXPECT_EQ(mLog, test.expected);
    }
}

// No derived route exists, so the derived override falls through and the base map finds
// OnBaseOther.
TEST_F(HandlerTest, AKeyMissingInTheDerivedMapGoesToTheBaseMap)
{
    ASSERT_EQ(mWidget->mBaseHandlerRCPtr->RegisterForNotification(&LBaseWidget::OnBaseOther, mAsDistributor,
                                                                  u"NID_LEFT_CLICK"),
              S_OK);
    EXPECT_EQ(Send(u"NID_LEFT_CLICK"), S_OK);
    EXPECT_EQ(mLog, Lines({"base-other:NID_LEFT_CLICK"}));
}

TEST_F(HandlerTest, AWidgetNotYetCreatedIgnoresNotificationsInItsMaps)
{
    // The route exists, but with mReady false neither level dispatches, so the distribution
    // succeeds and logs nothing.
    mWidget->mNotificationHandlerRCPtr->RegisterForNotification(&LDerivedWidget::OnValueChange,
                                                                mAsDistributor, u"NID_VALUE_CHANGE");
    mWidget->mReady = false;
    EXPECT_EQ(Send(u"NID_VALUE_CHANGE"), S_OK);
    EXPECT_TRUE(mLog.empty());
}

// A second registration for the same id and distributor keeps the first method (OnValueChange),
// yet the distributor's stored flags become the new value 4. The route count and the client
// registration count both stay 1.
TEST_F(HandlerTest, RegisteringTwiceKeepsTheFirstMethodAndReplacesTheFlags)
{
    auto handler = mWidget->mNotificationHandlerRCPtr;
    EXPECT_EQ(handler->RegisterForNotification(&LDerivedWidget::OnValueChange, mAsDistributor,
                                               u"NID_TWICE_HANDLED"),
              S_OK);
    EXPECT_EQ(handler->RegisterForNotification(&LDerivedWidget::OnSecondMethod, mAsDistributor,
                                               u"NID_TWICE_HANDLED", 4),
              S_OK);
    EXPECT_EQ(handler->GetRouteCount(), 1u);
    EXPECT_EQ(mWidget->GetRegistrationCount(), 1);
    uint32_t flags = 0;
    EXPECT_EQ(mDistributor->GetClientRegistration(NotificationReceiverRCPtr(mWidget.Get()),
                                                  u"NID_TWICE_HANDLED", &flags),
              S_OK);
    EXPECT_EQ(flags, 4u);
    EXPECT_EQ(Send(u"NID_TWICE_HANDLED"), S_OK);
    EXPECT_EQ(mLog, Lines({"derived:NID_TWICE_HANDLED"}));
}

// Three ways registration fails: a null distributor gives E_INVALIDARG, an empty name gives
// E_FAIL, and a refusing distributor gives E_FAIL. None of them leaves a route or a client
// registration behind. A direct route with an empty name also gives E_FAIL.
TEST_F(HandlerTest, HandlerRegistrationFailuresAddNoRoute)
{
    auto handler = mWidget->mNotificationHandlerRCPtr;
    EXPECT_EQ(handler->RegisterForNotification(&LDerivedWidget::OnValueChange, nullptr, u"NID_FAILS"),
              E_INVALIDARG);
    EXPECT_EQ(handler->RegisterForNotification(&LDerivedWidget::OnValueChange, mAsDistributor, u""), E_FAIL);
    mDistributor->mRefuse = true;
    EXPECT_EQ(handler->RegisterForNotification(&LDerivedWidget::OnValueChange, mAsDistributor, u"NID_FAILS"),
              E_FAIL);
    EXPECT_EQ(handler->GetRouteCount(), 0u);
    EXPECT_EQ(mWidget->GetRegistrationCount(), 0);
    EXPECT_EQ(handler->RegisterForDirectNotification(&LDerivedWidget::OnValueChange, u""), E_FAIL);
}

// A direct route is keyed with no distributor. It makes no client registration, and it matches
// only a notification handed over with a null distributor.
TEST_F(HandlerTest, ADirectRouteServesNotificationsHandedOverWithoutADistributor)
{
    auto handler = mWidget->mNotificationHandlerRCPtr;
    EXPECT_EQ(handler->RegisterForDirectNotification(&LDerivedWidget::OnValueChange, u"NID_SIBLING_KEY"),
              S_OK);
    EXPECT_EQ(mWidget->GetRegistrationCount(), 0);
    EXPECT_TRUE(handler->IsRegisteredForNotification(nullptr, u"NID_SIBLING_KEY"));
    (void)mWidget->ReceiveNotification(nullptr, LNotification::Create(u"NID_SIBLING_KEY"));
    // The same id from a distributor has no route.
    (void)mWidget->ReceiveNotification(mAsDistributor, LNotification::Create(u"NID_SIBLING_KEY"));
    EXPECT_EQ(mLog, Lines({"derived:NID_SIBLING_KEY"}));
}

// The map-level unregister answers true once and false after, but leaves both distributor
// registrations in place (count 2). RemoveAllClients on the distributor then clears the routes as
// well as the registrations.
TEST_F(HandlerTest, UnregisteringInTheMapLeavesTheRegistrationAndRemoveAllClientsEmptiesTheMaps)
{
    auto handler = mWidget->mNotificationHandlerRCPtr;
    handler->RegisterForNotification(&LDerivedWidget::OnValueChange, mAsDistributor, u"NID_MAP_ONLY");
    handler->RegisterForNotification(&LDerivedWidget::OnSecondMethod, mAsDistributor, u"NID_MAP_OTHER");
    EXPECT_TRUE(handler->IsRegisteredForNotification(mAsDistributor, u"NID_MAP_ONLY"));
    EXPECT_TRUE(handler->UnregisterForNotification(mAsDistributor, u"NID_MAP_ONLY"));
    EXPECT_FALSE(handler->UnregisterForNotification(mAsDistributor, u"NID_MAP_ONLY"));
    EXPECT_FALSE(handler->IsRegisteredForNotification(mAsDistributor, u"NID_MAP_ONLY"));
    EXPECT_EQ(mWidget->GetRegistrationCount(), 2);
    EXPECT_EQ(mDistributor->RemoveAllClients(), S_OK);
    EXPECT_EQ(handler->GetRouteCount(), 0u);
    EXPECT_EQ(mWidget->GetRegistrationCount(), 0);
}

// The disabler's constructor throws when the route it should suspend is absent. The message starts
// with the failed-result prefix and the class template's name, and it names the constructor and
// the handler header.
TEST_F(HandlerTest, ADisablerForAMissingRouteRaisesFailedResultNamingItsConstructor)
{
    try {
        CAutoNotificationDisabler<LDerivedWidget> disabler(mWidget->mNotificationHandlerRCPtr, mAsDistributor,
                                                           u"NID_NOT_ROUTED");
        FAIL() << "no exception";
    } catch (const FailedResultException& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Failed Result : ZQRESULT = 80004005 : ZQ::CAutoNotificationDisabler<class ", 0),
                  0u)
            << text;
        EXPECT_NE(text.find("LDerivedWidget>::CAutoNotificationDisabler : "
                            "ZQFramework/Notification/NotificationHandler.h : Line 247"),
                  std::string::npos)
            << text;
    }
}

// mWidget registers with NR_LATEST_ONLY | 2 before other registers. The disabler removes mWidget's
// route and its client registration for its lifetime, then registers it again with the same flags
// when it ends.
TEST_F(HandlerTest, WhileADisablerLivesTheRouteReceivesNothingAndAfterItTheSameMethodComesFirst)
{
    Lines otherLog;
    RCPtr<LDerivedWidget> other(new LDerivedWidget(&otherLog));
    ASSERT_EQ(mWidget->mNotificationHandlerRCPtr->RegisterForNotification(
                  &LDerivedWidget::OnValueChange, mAsDistributor, u"NID_DISABLED", NR_LATEST_ONLY | 2),
              S_OK);
    ASSERT_EQ(other->mNotificationHandlerRCPtr->RegisterForNotification(&LDerivedWidget::OnSecondMethod,
                                                                        mAsDistributor, u"NID_DISABLED"),
              S_OK);
    // The pool holds the clients registered for one notification id; FindClient returns -1 for a
    // client that is absent.
    const auto pool = mDistributor->FindClientPool(LNotification::GetNotificationID(u"NID_DISABLED"));
    ASSERT_TRUE(pool);
    {
        CAutoNotificationDisabler<LDerivedWidget> disabler(mWidget->mNotificationHandlerRCPtr, mAsDistributor,
                                                           u"NID_DISABLED");
        EXPECT_FALSE(
            mWidget->mNotificationHandlerRCPtr->IsRegisteredForNotification(mAsDistributor, u"NID_DISABLED"));
        EXPECT_EQ(pool->FindClient(mWidget.Get()), -1);
        EXPECT_EQ(mWidget->GetRegistrationCount(), 0);
    }
    uint32_t flags = 0;
    EXPECT_EQ(mDistributor->GetClientRegistration(NotificationReceiverRCPtr(mWidget.Get()), u"NID_DISABLED",
                                                  &flags),
              S_OK);
    EXPECT_EQ(flags, NR_LATEST_ONLY | 2);
    // Registered again last, so called first from now on.
    EXPECT_EQ(pool->FindClient(mWidget.Get()), 1);
    EXPECT_TRUE(
        mWidget->mNotificationHandlerRCPtr->IsRegisteredForNotification(mAsDistributor, u"NID_DISABLED"));
}

// The refusal is switched on inside the scope, so the destructor's re-registration fails and the
// destructor itself throws into the catch below. The route stays removed afterwards.
TEST_F(HandlerTest, ADisablerThatCannotRestoreItsRouteRaisesFromItsDestructor)
{
    ASSERT_EQ(mWidget->mNotificationHandlerRCPtr->RegisterForNotification(
                  &LDerivedWidget::OnValueChange, mAsDistributor, u"NID_NOT_RESTORED"),
              S_OK);
    try {
        CAutoNotificationDisabler<LDerivedWidget> disabler(mWidget->mNotificationHandlerRCPtr, mAsDistributor,
                                                           u"NID_NOT_RESTORED");
        mDistributor->mRefuse = true;
    } catch (const FailedResultException& e) {
        EXPECT_NE(std::string(e.what()).find(">::~CAutoNotificationDisabler : "
                                             "ZQFramework/Notification/NotificationHandler.h : Line 253"),
                  std::string::npos)
            << e.what();
        mDistributor->mRefuse = false;
    }
    // Proves the catch block ran, since only it resets mRefuse.
    EXPECT_FALSE(mDistributor->mRefuse);
    EXPECT_FALSE(
        mWidget->mNotificationHandlerRCPtr->IsRegisteredForNotification(mAsDistributor, u"NID_NOT_RESTORED"));
}

// Here the destructor runs during unwinding from another exception. It reports the failed restore
// to the debug output sink instead of throwing, and the runtime_error still reaches EXPECT_THROW.
TEST_F(HandlerTest, ADisablerLeftByAnExceptionReportsAFailedRestoreInsteadOfRaising)
{
    struct Captured : IDebugOutputSink {
        std::mutex lock;
        std::string text;
        void Output(std::string_view t) override
        {
            std::lock_guard<std::mutex> guard(lock);
            text += t;
        }
        void Output(std::u16string_view) override {}
    };
    auto sink = std::make_shared<Captured>();
    // The previous sink is kept so it can be put back.
    const auto previous = SetDebugOutputSink(sink);
    mWidget->mNotificationHandlerRCPtr->RegisterForNotification(&LDerivedWidget::OnValueChange,
                                                                mAsDistributor, u"NID_UNWOUND");
    EXPECT_THROW(
        {
            CAutoNotificationDisabler<LDerivedWidget> disabler(mWidget->mNotificationHandlerRCPtr,
                                                               mAsDistributor, u"NID_UNWOUND");
            mDistributor->mRefuse = true;
            throw std::runtime_error("scope left early");
        },
        std::runtime_error);
    // Restored before the check, so no later output lands in this test's local sink.
    SetDebugOutputSink(previous);
    EXPECT_NE(sink->text.find("Line 253"), std::string::npos) << sink->text;
}
