// Counted objects and pointers: the store rule, copy-on-write, internal
// references, downcasts and concurrent counting.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "CountedProbe.h"
#include "ZQFramework/ObjectBase/RCPtr.h"
#include "ZQFramework/ObjectBase/TaggableObject.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

using ZQ::ConstRCPtr;
using ZQ::RCPtr;
using ZQTest::LCountedProbe;
using ZQTest::ProbeLog;

namespace {

// A probe that can be copied, as the counted buffers can.
class LCopyableProbe : public LCountedProbe {
public:
    using LCountedProbe::LCountedProbe;
    // Each copy raises the shared counter and is a new probe with the same value but no log, so
    // destroying a copy never shows in the original's log.
    RCPtr<ZQ::LRefCountedObject> CreateCopy() const override
    {
        ++copies;
        return RCPtr<ZQ::LRefCountedObject>(new LCopyableProbe(nullptr, GetValue()));
    }
    // One counter shared by every instance; tests that read it set it to 0 first.
    static inline int copies = 0;
};

// Its copy is of another class, so a pointer of its own type cannot hold it.
class LMiscopyingProbe : public LCountedProbe {
public:
    // Returns a plain LCountedProbe, which an RCPtr<LMiscopyingProbe> cannot hold.
    RCPtr<ZQ::LRefCountedObject> CreateCopy() const override
    {
        return RCPtr<ZQ::LRefCountedObject>(new LCountedProbe());
    }
};

// A counted class that is not a probe, used for downcasts that must fail.
class LOtherProbe : public virtual ZQ::LRefCountedObject {};

// A registry that keeps its members alive with internal references.
class Registry {
public:
    // The member holds an ordinary reference and is also marked internal, so after Add an object
    // held by one other pointer counts 2 references, 1 of them internal.
    void Add(const ConstRCPtr<ZQ::LRefCountedObject>& object)
    {
        mMembers.push_back(object);
        object->AddInternalReference();
    }
    // Finds the member by address and ignores an unknown one. The internal mark is removed before
    // the erase, because the erase drops the held reference and may free the object.
    void Remove(const ZQ::LRefCountedObject* object)
    {
        for (auto it = mMembers.begin(); it != mMembers.end(); ++it) {
            if (it->Get() == object) {
                object->RemoveInternalReference();
                mMembers.erase(it);
                return;
            }
        }
    }
    size_t Size() const { return mMembers.size(); }

private:
    std::vector<ConstRCPtr<ZQ::LRefCountedObject>> mMembers;
};

class LRegisteredProbe : public LCountedProbe {
public:
    LRegisteredProbe(ProbeLog* log, Registry* registry) : LCountedProbe(log), mRegistry(registry) {}
    // Removes the object from its registry, then runs the base hook, which fails while other
    // references remain; the removal therefore has to come first.
    ZQRESULT ReleaseInternalReferences() override
    {
        ++calls;
        mRegistry->Remove(this);
        return LRefCountedObject::ReleaseInternalReferences();
    }
    int calls = 0;

private:
    // Not owned: the registry must outlive the probe.
    Registry* mRegistry;
};

}  // namespace

TEST(RCPtrStore, EveryHolderTakesOneReferenceAndReleasesItOnce)
{
    ProbeLog log;
    // The raw pointer is kept so the counts can be read after the holders change.
    auto* object = new LCountedProbe(&log);
    {
        RCPtr<LCountedProbe> first(object);
        EXPECT_EQ(object->GetReferenceCount(), 1);
        RCPtr<LCountedProbe> second(first);
        ConstRCPtr<LCountedProbe> third;
        third = second;
        EXPECT_EQ(object->GetReferenceCount(), 3);

        // Self-assignment and assigning the same object must leave the count unchanged.
        third = third;   // self-assignment
        second = first;  // the same object
        EXPECT_EQ(object->GetReferenceCount(), 3);

        third = nullptr;
        EXPECT_EQ(object->GetReferenceCount(), 2);
        EXPECT_TRUE(third.IsNull());
        EXPECT_TRUE(first == second);
        // Converting to a base-class pointer keeps the object, and equality compares objects
        // across the two pointer types.
        ConstRCPtr<ZQ::LRefCountedObject> asBase(first);
        EXPECT_TRUE(asBase == first);
        EXPECT_EQ(log.destroyed, 0);
    }
    EXPECT_EQ(log.destroyed, 1);
    ConstRCPtr<LCountedProbe> null;  // destroying a null pointer does nothing
}

TEST(RCPtrStore, AssignmentReleasesTheOldObject)
{
    ProbeLog oldLog, newLog;
    RCPtr<LCountedProbe> p(new LCountedProbe(&oldLog));
    // Assigning a new object releases the only reference to the old one, which destroys it.
    p = RCPtr<LCountedProbe>(new LCountedProbe(&newLog));
    EXPECT_EQ(oldLog.destroyed, 1);
    EXPECT_EQ(newLog.destroyed, 0);
    EXPECT_EQ(p->GetReferenceCount(), 1);
}

TEST(RCPtrUnshare, SecondHolderOfUnshareableObjectGetsACopy)
{
    ProbeLog log;
    LCopyableProbe::copies = 0;
    // Only one holder exists when the object is marked, so no copy is made.
    RCPtr<LCopyableProbe> owner(new LCopyableProbe(&log, 7));  // first store: no copy
    owner->SetUnshareable(true);
    EXPECT_EQ(LCopyableProbe::copies, 0);

    // A second holder of an unshareable object gets a copy, and the original's count stays at 1.
    RCPtr<LCopyableProbe> second(owner);
    EXPECT_EQ(LCopyableProbe::copies, 1);
    EXPECT_NE(second.Get(), owner.Get());
    EXPECT_EQ(owner->GetReferenceCount(), 1);
    EXPECT_EQ(second->GetReferenceCount(), 1);
    EXPECT_EQ(second->GetValue(), 7);
    // The copy starts shareable.
    EXPECT_TRUE(second->IsShareable());

    // Once unmarked, the object is shared again instead of copied.
    owner->SetUnshareable(false);
    RCPtr<LCopyableProbe> third(owner);
    EXPECT_EQ(third.Get(), owner.Get());
    EXPECT_EQ(owner->GetReferenceCount(), 2);
}

TEST(RCPtrUnshare, UncopyableObjectRaisesAndLeavesNoReferenceBehind)
{
    ProbeLog log;
    RCPtr<LCountedProbe> owner(new LCountedProbe(&log));
    owner->SetUnshareable(true);
    try {
        // The base CreateCopy raises, and the failed construction must leave the owner's count
        // unchanged.
        RCPtr<LCountedProbe> second(owner);
        FAIL() << "a second holder of an uncopyable unshareable object was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("CreateCopy() not implemented for RefCountedObject"),
                  std::string::npos);
    }
    EXPECT_EQ(owner->GetReferenceCount(), 1);

    RCPtr<LCountedProbe> other(new LCountedProbe());
    // A failed assignment still leaves the target empty: the object it held before is not kept.
    EXPECT_THROW(other = owner, std::logic_error);
    EXPECT_TRUE(other.IsNull());
    EXPECT_EQ(owner->GetReferenceCount(), 1);
}

TEST(RCPtrUnshare, CopyOfTheWrongClassRaisesWithTheTypeName)
{
    RCPtr<LMiscopyingProbe> owner(new LMiscopyingProbe());
    owner->SetUnshareable(true);
    RCPtr<LMiscopyingProbe> second;
    try {
        second = owner;
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        const std::string text = e.what();
        // rfind(..., 0) checks that the text starts with the kind field.
        EXPECT_EQ(text.rfind("Logic Error : ", 0), 0u);
        EXPECT_NE(text.find("LMiscopyingProbe"), std::string::npos) << text;
        EXPECT_NE(text.find("Unshare"), std::string::npos) << text;
    }
    EXPECT_TRUE(second.IsNull());
    EXPECT_EQ(owner->GetReferenceCount(), 1);
}

TEST(SetUnshareable, NeedsASoleHolderToMarkButAlwaysUnmarks)
{
    RCPtr<LCountedProbe> a(new LCountedProbe());
    EXPECT_NO_THROW(a->SetUnshareable(true));
    a->SetUnshareable(false);
    RCPtr<LCountedProbe> b(a);
    try {
        // Marking while two holders exist raises runtime_error and leaves the object shareable.
        a->SetUnshareable(true);
        FAIL() << "marked with two holders";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("SetUnshareable"), std::string::npos);
    }
    EXPECT_TRUE(a->IsShareable());
    // Unmarking is allowed with any number of holders.
    EXPECT_NO_THROW(a->SetUnshareable(false));
}

TEST(Downcast, GivesTheObjectOnlyWhenItIsOfTheClass)
{
    RCPtr<ZQ::LRefCountedObject> probe(new LCopyableProbe());
    RCPtr<ZQ::LRefCountedObject> other(new LOtherProbe());
    RCPtr<ZQ::LRefCountedObject> null;

    const auto hit = RCPtr<LCountedProbe>::Downcast(probe);
    // hit is cast to the base type so its address can be compared with probe.Get().
    EXPECT_EQ(static_cast<const ZQ::LRefCountedObject*>(hit.Get()), probe.Get());
    // A successful downcast takes a reference of its own, so the count becomes 2.
    EXPECT_EQ(probe->GetReferenceCount(), 2);
    EXPECT_TRUE(RCPtr<LCountedProbe>::Downcast(other).IsNull());
    EXPECT_TRUE(RCPtr<LCountedProbe>::Downcast(null).IsNull());
    // A failed downcast takes no reference.
    EXPECT_EQ(other->GetReferenceCount(), 1);
}

// Whether RCPtr<T>::Downcast accepts a source of type From.
template <class T, class From>
constexpr bool kDowncastsToWritable = requires(const From& from)
{
    RCPtr<T>::Downcast(from);
};

// A read-only pointer never becomes a writable one, neither by conversion nor by a downcast.
TEST(RCPtrConstness, AReadOnlyPointerNeverBecomesAWritableOne)
{
    using Object = ZQ::LRefCountedObject;
    struct Conversion {
        const char* what;
        bool constructible;
        bool convertible;
        bool expected;
    };
    // Each row records both explicit construction and implicit conversion, and both must equal the
    // expected value.
    const Conversion conversions[] = {
        {"ConstRCPtr<Derived> to RCPtr<Base>",
         std::is_constructible_v<RCPtr<Object>, const ConstRCPtr<LCountedProbe>&>,
         std::is_convertible_v<const ConstRCPtr<LCountedProbe>&, RCPtr<Object>>, false},
        {"ConstRCPtr<T> to RCPtr<T>",
         std::is_constructible_v<RCPtr<LCountedProbe>, const ConstRCPtr<LCountedProbe>&>,
         std::is_convertible_v<const ConstRCPtr<LCountedProbe>&, RCPtr<LCountedProbe>>, false},
        {"RCPtr<Derived> to RCPtr<Base>", std::is_constructible_v<RCPtr<Object>, const RCPtr<LCountedProbe>&>,
         std::is_convertible_v<const RCPtr<LCountedProbe>&, RCPtr<Object>>, true},
        {"RCPtr<Derived> to ConstRCPtr<Base>",
         std::is_constructible_v<ConstRCPtr<Object>, const RCPtr<LCountedProbe>&>,
         std::is_convertible_v<const RCPtr<LCountedProbe>&, ConstRCPtr<Object>>, true},
        {"ConstRCPtr<Derived> to ConstRCPtr<Base>",
         std::is_constructible_v<ConstRCPtr<Object>, const ConstRCPtr<LCountedProbe>&>,
         std::is_convertible_v<const ConstRCPtr<LCountedProbe>&, ConstRCPtr<Object>>, true},
    };
    for (const Conversion& c : conversions) {
        EXPECT_EQ(c.constructible, c.expected) << c.what;
        EXPECT_EQ(c.convertible, c.expected) << c.what;
    }
    // A downcast from a read-only pointer to a writable one must not compile.
    EXPECT_FALSE((kDowncastsToWritable<LCountedProbe, ConstRCPtr<Object>>));
    EXPECT_TRUE((kDowncastsToWritable<LCountedProbe, RCPtr<Object>>));
}

TEST(Downcast, AReadOnlyPointerDowncastsToAReadOnlyOne)
{
    const ConstRCPtr<ZQ::LRefCountedObject> probe(RCPtr<LCountedProbe>(new LCopyableProbe()));
    const ConstRCPtr<ZQ::LRefCountedObject> other(RCPtr<ZQ::LRefCountedObject>(new LOtherProbe()));
    const ConstRCPtr<LCountedProbe> hit = ConstRCPtr<LCountedProbe>::Downcast(probe);
    EXPECT_EQ(static_cast<const ZQ::LRefCountedObject*>(hit.Get()), probe.Get());
    // The read-only downcast also takes a reference.
    EXPECT_EQ(probe->GetReferenceCount(), 2);
    EXPECT_TRUE(ConstRCPtr<LCountedProbe>::Downcast(other).IsNull());
    EXPECT_TRUE(ConstRCPtr<LCountedProbe>::Downcast(ConstRCPtr<ZQ::LRefCountedObject>()).IsNull());
}

TEST(InternalReferences, RegisteredObjectIsFreedWhenItsLastOrdinaryHolderLetsGo)
{
    ProbeLog log;
    Registry registry;
    auto* object = new LRegisteredProbe(&log, &registry);
    RCPtr<LRegisteredProbe> holder(object);
    registry.Add(holder);
    // Two references, one of them the registry's internal one.
    EXPECT_EQ(object->GetReferenceCount(), 2);
    EXPECT_EQ(object->GetInternalReferenceCount(), 1);

    RCPtr<LRegisteredProbe> second(holder);
    // Another ordinary holder still exists, so the hook does not run.
    second = nullptr;  // another ordinary holder remains: nothing internal is dropped
    EXPECT_EQ(object->calls, 0);

    // The test takes its own reference so it can call Release itself: the count goes 2 → 3, then
    // back to 2 when the holder lets go.
    holder.Get()->AddRef();  // take the last ordinary reference by hand to see Release's result
    holder = nullptr;
    // Release leaves only the internal reference, so the hook runs, the registry drops its
    // reference and the count reaches 0, which destroys the object.
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(registry.Size(), 0u);
}

TEST(InternalReferences, UnregisteredObjectIsDestroyedWithoutTheHook)
{
    ProbeLog log;
    Registry registry;
    auto* object = new LRegisteredProbe(&log, &registry);
    // The object was never added to the registry, so it has no internal reference and Release
    // takes it straight to 0.
    object->AddRef();
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(log.destroyed, 1);
}

TEST(InternalReferences, BaseHookFailsWhileOtherReferencesRemain)
{
    RCPtr<LCountedProbe> a(new LCountedProbe());
    // The base hook succeeds while there is a sole holder.
    EXPECT_EQ(a->ReleaseInternalReferences(), S_OK);
    RCPtr<LCountedProbe> b(a);
    // A second holder makes the base hook fail.
    EXPECT_EQ(a->ReleaseInternalReferences(), E_FAIL);
    b = nullptr;
    a->AddInternalReference();
    // An internal reference also makes it fail.
    EXPECT_EQ(a->ReleaseInternalReferences(), E_FAIL);
    // The internal reference is removed again before `a` is destroyed.
    a->RemoveInternalReference();
}

TEST(RefCountedObject, ConcurrentHoldersCountExactly)
{
    ProbeLog log;
    RCPtr<LCountedProbe> shared(new LCountedProbe(&log));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Each thread captures its own copy of `shared`; 8 threads × 20000 iterations each add and
        // drop two references.
        threads.emplace_back([shared] {
            for (int i = 0; i < 20000; ++i) {
                RCPtr<LCountedProbe> copy(shared);
                ConstRCPtr<LCountedProbe> another = copy;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Once every thread has ended, only the test's holder remains.
    EXPECT_EQ(shared->GetReferenceCount(), 1);
    shared = nullptr;
    EXPECT_EQ(log.destroyed, 1);
}

TEST(RefCountedObject, BaseOperationsNameThemselves)
{
    RCPtr<LCountedProbe> probe(new LCountedProbe());
    const ZQ::WString text = probe->ToString();
    // The default ToString names the object's actual type.
    const std::u16string expected =
        u"LRefCountedObject::ToString() not overridden. Returning TypeName: ZQTest::LCountedProbe";
    EXPECT_EQ(std::u16string(text.GetString()), expected);

    try {
        probe->Undo();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind("Logic Error : Undo() not implemented for RefCountedObject : ", 0),
            0u);
    }
    // The base CreateCopy raises as well.
    EXPECT_THROW(probe->CreateCopy(), std::logic_error);
}

TEST(NullPointers, AreOnePerTypeAndNull)
{
    const auto& a = ZQ::NullRCPtr<ZQ::LTaggableObject>();
    // The same address on every call: each type has one null pointer.
    EXPECT_EQ(&a, &ZQ::NullRCPtr<ZQ::LTaggableObject>());
    EXPECT_TRUE(a.IsNull());
    RCPtr<ZQ::LTaggableObject> p(new ZQ::LTaggableObject());
    EXPECT_FALSE(p == a);
    p = nullptr;
    // Once cleared, the pointer compares equal to the null pointer.
    EXPECT_TRUE(p == a);
}

TEST(TaggableObject, HoldsItsTagUntilDestroyed)
{
    ProbeLog log;
    {
        RCPtr<ZQ::LTaggableObject> item(new ZQ::LTaggableObject());
        EXPECT_TRUE(item->GetTag().IsNull());
        item->SetTag(RCPtr<LCountedProbe>(new LCountedProbe(&log)));
        // The item is the tag's only holder.
        EXPECT_EQ(item->GetTag()->GetReferenceCount(), 1);
    }
    // Destroying the item released its tag, which destroyed the probe.
    EXPECT_EQ(log.destroyed, 1);
}
