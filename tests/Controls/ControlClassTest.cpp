// The control class pattern: silence until created, handler results and order along the class chain, unregistering, children by name, Boolean parameters, look names and the class table.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "NoChildren.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/ControlClassTable.h"
#include "ZQFramework/Controls/Label.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// What the probes' handlers saw, in order.
std::vector<std::string>& Calls()
{
    // Shared by every probe and every test; the fixture's SetUp empties it.
    static std::vector<std::string> calls;
    return calls;
}

// The result every probe handler answers with, by handler name.
struct ProbeResults {
    NHRESULT base = 1;
    NHRESULT derived = 1;
};
// Reset to the defaults in SetUp, so changes a test makes do not carry over.
ProbeResults& Results()
{
    static ProbeResults results;
    return results;
}

// A library-style class with its own table, directly on the control base.
class LBaseProbe : public LControl {
    // Gives this class its own class handler table; the unregistering test reaches it through
    // LBaseProbe::GetClassHandlerTable.
    ZQ_CONTROL_CLASS(LBaseProbe, LControl)

public:
    LBaseProbe(const ControlRCPtr& parent, const WString& name) : LControl(parent, name) {}

    // The base is initialized first, and a negative result stops here. The table is made before
    // the two registrations: a direct route, and a route through the control itself as
    // distributor. Unregistering the distributor route leaves the direct one, so they are separate
    // keys.
    ZQRESULT Initialize() override
    {
        const ZQRESULT result = LControl::Initialize();
        if (result < 0)
            return result;
        MakeHandlerTable();
        VERIFY_SUCCEEDED(RegisterClassDirectHandler(&LBaseProbe::OnPingNotification, u"NID_TEST_PING"));
        VERIFY_SUCCEEDED(RegisterClassHandler(&LBaseProbe::OnPingNotification,
                                              NotificationDistributorRCPtr(this), u"NID_TEST_PING"));
        return result;
    }
    // Logs "base" and answers with the configured result, so tests can decide whether the chain
    // goes on.
    NHRESULT OnPingNotification(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
    {
        Calls().push_back("base");
        return Results().base;
    }
};

// A subclass with a table of its own that forwards to the base probe's; pings itself in every step
// of its creation.
class LDerivedProbe : public LBaseProbe {
    ZQ_CONTROL_CLASS(LDerivedProbe, LBaseProbe)

public:
    LDerivedProbe(const ControlRCPtr& parent, const WString& name) : LBaseProbe(parent, name) {}

    // The ping is delivered twice, once directly and once posted through the control's own
    // distributor. During creation neither delivery reaches a handler.
    void Ping(const std::string& step)
    {
        Calls().push_back("ping:" + step);
        const ConstNotificationRCPtr ping(LNotification::Create(u"NID_TEST_PING", nullptr));
        (void)ReceiveNotification(nullptr, ping);
        (void)PostNotification(u"NID_TEST_PING", nullptr);
    }
    // The base step runs first and the ping comes after it, so the log records the steps in order.
    ZQRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override
    {
        const ZQRESULT result = LBaseProbe::ApplyDescriptor(descriptor);
        Ping("ApplyDescriptor");
        return result;
    }
    ZQRESULT CreateChildren(const RCPtr<LControlDescriptor>& descriptor) override
    {
        const ZQRESULT result = LBaseProbe::CreateChildren(descriptor);
        Ping("CreateChildren");
        return result;
    }
    // Pinging after the registrations shows that handlers are still silent until creation has
    // finished.
    ZQRESULT Initialize() override
    {
        const ZQRESULT result = LBaseProbe::Initialize();
        if (result < 0)
            return result;
        MakeHandlerTable();
        VERIFY_SUCCEEDED(RegisterClassDirectHandler(&LDerivedProbe::OnPingNotification, u"NID_TEST_PING"));
        // A second method for the same key: the first registration stays.
        (void)RegisterClassDirectHandler(&LDerivedProbe::OnSecondPingNotification, u"NID_TEST_PING");
        VERIFY_SUCCEEDED(RegisterClassHandler(&LDerivedProbe::OnPingNotification,
                                              NotificationDistributorRCPtr(this), u"NID_TEST_PING"));
        Ping("Initialize");
        return result;
    }
    ZQRESULT PostInitialize() override
    {
        const ZQRESULT result = LBaseProbe::PostInitialize();
        Ping("PostInitialize");
        return result;
    }
    NHRESULT OnPingNotification(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
    {
        Calls().push_back("derived");
        return Results().derived;
    }
    NHRESULT OnSecondPingNotification(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
    {
        Calls().push_back("derived-second");
        return 1;
    }
    // The control-base table's own route for the key, at the end of the chain.
    NHRESULT OnControlPing(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
    {
        Calls().push_back("control");
        return 1;
    }
};

// SetUp clears the call log, restores the default results and registers "Tests.PatternProbe" to
// create an LDerivedProbe.
class ControlClassPattern : public NoChildrenTest {
protected:
    void SetUp() override
    {
        NoChildrenTest::SetUp();
        Calls().clear();
        Results() = ProbeResults();
        (void)mApp.mFactory->RegisterControlClass(WString(u"Tests.PatternProbe"),
                                                  &LControl::Create<LDerivedProbe>);
    }
    // Returns null if the built control is not an LDerivedProbe.
    RCPtr<LDerivedProbe> BuildProbe()
    {
        return RCPtr<LDerivedProbe>(dynamic_cast<LDerivedProbe*>(BuildBare(u"Tests.PatternProbe").Get()));
    }
    // rfind with position 0 tests for the "ping:" prefix, which leaves only handler calls.
    static std::vector<std::string> Handled()
    {
        std::vector<std::string> handled;
        for (const std::string& call : Calls()) {
            if (call.rfind("ping:", 0) != 0)
                handled.push_back(call);
        }
        return handled;
    }
};

// __cxa_demangle allocates its result with malloc, so the unique_ptr frees it with std::free. If
// status is not 0 or there is no text, the mangled name comes back unchanged.
std::string Demangled(const char* mangled)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(mangled);
}

}  // namespace

TEST_F(ControlClassPattern, NothingIsHandledDuringCreationAndEverythingAfterIt)
{
    const RCPtr<LDerivedProbe> probe = BuildProbe();
    ASSERT_TRUE(probe);
    // Every step pinged directly and through the control's own distributor; no handler ran.
    EXPECT_EQ((std::vector<std::string>{"ping:ApplyDescriptor", "ping:CreateChildren", "ping:Initialize",
                                        "ping:PostInitialize"}),
              Calls());
    struct Delivery {
        const char* how;
        bool direct;
    };
    // After creation, both routes reach the derived handler only, because its default result 1
    // stops the chain.
    for (const Delivery& delivery : {Delivery{"direct", true}, Delivery{"distributed", false}}) {
        Calls().clear();
        if (delivery.direct)
            (void)probe->ReceiveNotification(nullptr, LNotification::Create(u"NID_TEST_PING", nullptr));
        else
            (void)probe->PostNotification(u"NID_TEST_PING", nullptr);
        EXPECT_EQ((std::vector<std::string>{"derived"}), Handled()) << delivery.how;
    }
}

TEST_F(ControlClassPattern, AHandlerResultDecidesWhetherTheBaseClassSeesTheNotification)
{
    const RCPtr<LDerivedProbe> probe = BuildProbe();
    ASSERT_TRUE(probe);
    ASSERT_EQ(S_OK,
              probe->RegisterDirectHandler(
                  static_cast<LControl::HandlerMethod>(&LDerivedProbe::OnControlPing), u"NID_TEST_PING"));
    struct Case {
        NHRESULT derived;
        NHRESULT base;
        std::vector<std::string> handled;
    };
    // When derived forwards and base answers 1, both run and the result is 1. When both forward,
    // the control route runs and its 1 is the result. When derived answers 2, nothing else runs
    // and the result is 2.
    const Case cases[] = {
        {1, 1, {"derived"}},
        {NH_FORWARD_TO_BASE, 1, {"derived", "base"}},
        {NH_FORWARD_TO_BASE, NH_FORWARD_TO_BASE, {"derived", "base", "control"}},
        {2, NH_FORWARD_TO_BASE, {"derived"}},
    };
    for (const Case& entry : cases) {
        Calls().clear();
        Results().derived = entry.derived;
        Results().base = entry.base;
        const NHRESULT result = probe->ReceiveNotification(nullptr,
                                                           LNotification::Create(u"NID_TEST_PING", nullptr));
        EXPECT_EQ(entry.handled, Handled()) << entry.derived << "/" << entry.base;
        // The first result other than "forward" is what the chain answers.
        EXPECT_EQ(entry.derived != NH_FORWARD_TO_BASE ? entry.derived
                                                      : (entry.base != NH_FORWARD_TO_BASE ? entry.base : 1),
                  result);
    }
}

TEST_F(ControlClassPattern, UnregisteringOnTheSubclassClearsEveryTableOfTheChain)
{
    const RCPtr<LDerivedProbe> probe = BuildProbe();
    ASSERT_TRUE(probe);
    const NotificationDistributorRCPtr self(probe.Get());
    // Registering through the control's distributor leaves an entry in the derived class table,
    // the base class table and the instance table.
    ASSERT_EQ(S_OK, probe->RegisterForNotification(
                        static_cast<LControl::HandlerMethod>(&LDerivedProbe::OnControlPing), self,
                        u"NID_TEST_PING"));
    // FindMethod looks entries up by numeric ID, not by the string key.
    const NotificationID id = LNotification::GetNotificationID(u"NID_TEST_PING");
    EXPECT_TRUE(probe->GetClassHandlerTable()->FindMethod(self.Get(), id, nullptr));
    EXPECT_TRUE(probe->LBaseProbe::GetClassHandlerTable()->FindMethod(self.Get(), id, nullptr));
    EXPECT_TRUE(probe->GetHandlerTable()->FindMethod(self.Get(), id, nullptr));

    (void)probe->UnregisterForNotification(self, u"NID_TEST_PING");

    EXPECT_FALSE(probe->GetClassHandlerTable()->FindMethod(self.Get(), id, nullptr));
    EXPECT_FALSE(probe->LBaseProbe::GetClassHandlerTable()->FindMethod(self.Get(), id, nullptr));
    EXPECT_FALSE(probe->GetHandlerTable()->FindMethod(self.Get(), id, nullptr));
    Calls().clear();
    (void)probe->PostNotification(u"NID_TEST_PING", nullptr);
    EXPECT_TRUE(Handled().empty());
    // The direct routes were another key and stay.
    (void)probe->ReceiveNotification(nullptr, LNotification::Create(u"NID_TEST_PING", nullptr));
    EXPECT_EQ((std::vector<std::string>{"derived"}), Handled());
}

// "First" fails on case alone and "missing" fails on name. A child found under the wrong class
// also gives null.
TEST_F(ControlClassPattern, ChildrenBindByNameAndClass)
{
    const ControlRCPtr parent = Add(u"scene", 0, 0, 300, 200, u"holder");
    ASSERT_TRUE(parent);
    (void)Add(u"button", 0, 0, 50, 20, u"first", parent);
    (void)Add(u"label", 0, 30, 50, 20, u"second", parent);
    struct Case {
        const char16_t* name;
        bool asButton;
        bool asLabel;
    };
    for (const Case& entry : {Case{u"first", true, false}, Case{u"second", false, true},
                              Case{u"First", false, false}, Case{u"missing", false, false}}) {
        const std::string name = Narrow(WString(entry.name));
        EXPECT_EQ(entry.asButton, static_cast<bool>(GetChildAs<LButton>(*parent, WString(entry.name))))
            << name;
        EXPECT_EQ(entry.asLabel, static_cast<bool>(GetChildAs<LLabel>(*parent, WString(entry.name)))) << name;
    }
    // The child list keeps one child per name: the look-up is the last of that name there is.
    EXPECT_EQ(parent->GetChildAt(0).Get(), parent->GetChild(WString(u"first")).Get());
    EXPECT_FALSE(parent->GetChild(WString(u"missing")));
}

// Only "true" in any mix of case counts as true. Padding, "1", "yes" and an empty string do not.
TEST_F(ControlClassPattern, BooleanParametersAreTrueOnlyForTrueInAnyCase)
{
    struct Case {
        const char16_t* text;
        bool expected;
    };
    const Case cases[] = {{u"true", true},   {u"TRUE", true},   {u"tRuE", true},   {u"1", false},
                          {u"yes", false},   {u" true", false}, {u"true ", false}, {u"", false},
                          {u"false", false}, {u"truex", false}};
    for (const Case& entry : cases) {
        const std::string text = Narrow(WString(entry.text));
        EXPECT_EQ(entry.expected, IsTrueParamText(WString(entry.text))) << "\"" << text << "\"";
        // The same rule through a class that reads it: the button's "AUTO_VALUE_SET".
        const RCPtr<LControlDescriptor> descriptor = BareDescriptor(u"Framework.Button", 14);
        SetCreateParam(descriptor, u"AUTO_VALUE_SET", entry.text);
        const ControlRCPtr control = BuildFrom(descriptor);
        auto* button = dynamic_cast<LButton*>(control.Get());
        ASSERT_TRUE(button);
        EXPECT_EQ(entry.expected, button->GetAutoValueSet()) << "\"" << text << "\"";
        (void)Root()->RemoveChild(control);
        Idle(1);
    }
    // An absent parameter reads nothing and leaves the value.
    bool value = true;
    EXPECT_FALSE(ReadBooleanParam(BareDescriptor(u"Framework.Button"), u"AUTO_VALUE_SET", value));
    EXPECT_TRUE(value);
}

TEST_F(ControlClassPattern, LookNamesFallBackToTheControlBasePastTheClassTable)
{
    struct Case {
        uint32_t looks;
        uint32_t index;
        const char* expected;
    };
    // A button with 14 looks names indices 0 to 13 itself. With 16 looks, index 14 is within the
    // count but past the class's names, so it gets the plain base name. Beyond the count, the name
    // says "Undefined".
    const Case cases[] = {
        {14, 0, "BUTTON_OFF"},
        {14, 13, "BUTTON_ON_DISABLED"},
        {14, 14, "Undefined Look Index 14:"},
        {16, 14, "Look Index 14:"},
        {16, 99, "Undefined Look Index 99:"},
    };
    for (const Case& entry : cases) {
        const ControlRCPtr control = BuildBare(u"Framework.Button", entry.looks);
        ASSERT_TRUE(control);
        WString name;
        control->GetLookIndexName(name, entry.index);
        EXPECT_EQ(entry.expected, Narrow(name)) << entry.looks << " looks, index " << entry.index;
        (void)Root()->RemoveChild(control);
        Idle(1);
    }
}

// Each row must be unique by name, must match the factory's create function and must build an
// object whose dynamic type is the row's class name. The first row is "Framework.Button".
TEST_F(ControlClassPattern, EveryRegisteredNameCreatesItsClassAndNamesAreUnique)
{
    const std::vector<ControlClassRow>& table = GetFrameworkControlClassTable();
    ASSERT_FALSE(table.empty());
    EXPECT_EQ("Framework.Button", Narrow(WString(table[0].name)));
    std::vector<std::string> seen;
    for (const ControlClassRow& row : table) {
        const std::string name = Narrow(WString(row.name));
        EXPECT_EQ(seen.end(), std::find(seen.begin(), seen.end(), name)) << name << " listed twice";
        seen.push_back(name);
        ControlCreateFunction registered = nullptr;
        ASSERT_EQ(S_OK, mApp.mFactory->GetControlCreateFunction(WString(row.name), registered));
        EXPECT_EQ(row.create, registered) << name;
        const ControlRCPtr control = BuildBare(row.name);
        ASSERT_TRUE(control) << name;
        // typeid of a reference to a polymorphic object gives its dynamic type; typeid of the
        // pointer would give only the static pointer type.
        const LControl& made = *control;
        EXPECT_EQ(std::string(row.className), Demangled(typeid(made).name())) << name;
        (void)Root()->RemoveChild(control);
        Idle(1);
    }
}
