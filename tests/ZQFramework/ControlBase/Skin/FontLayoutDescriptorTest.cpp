// Font and layout descriptors: defaults, equality, order, copies, text form and reference words.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"

namespace {

using ZQ::LFontDescriptor;
using ZQ::LLayoutDescriptor;
using ZQ::RCPtr;
using ZQ::WString;

// Converts to UTF-8 so expectations and failure messages can be written as narrow string literals.
std::string Utf8(const WString& text)
{
    return text.ToUtf8().GetString();
}

TEST(FontDescriptorTest, DefaultsAndTextForm)
{
    RCPtr<LFontDescriptor> font;
    // Create fills the out pointer; the new descriptor must equal the shared default, so a change
    // to either set of defaults has to change both.
    LFontDescriptor::Create(font);
    EXPECT_EQ(font->GetStyle(), -1);
    EXPECT_EQ(font->GetXOverflow(), LFontDescriptor::kOverflowNotSet);
    EXPECT_TRUE(font->IsEqual(LFontDescriptor::GetDefault().Get()));
    // Seven colon-separated fields: family, style, size, relative flag, an empty field, then two
    // values at -1; the last turns to 2 once the Y overflow is set to kOverflowWrap below.
    EXPECT_EQ(Utf8(font->ToString()), ":-1:0:0::-1:-1");
    font->SetFamily(WString(u"Arial"));
    font->SetSize(8.25f);
    EXPECT_EQ(Utf8(font->ToString()), "Arial:-1:8.25:0::-1:-1");
    font->SetSize(0.56f);
    font->SetSizeIsRelative(true);
    font->SetYOverflow(LFontDescriptor::kOverflowWrap);
    // 8.25 is exact in binary and prints short, but 0.56f is not, so the text shows the float's
    // stored value at full length; the fourth field becomes 1 for the relative size.
    EXPECT_EQ(Utf8(font->ToString()), "Arial:-1:0.56000000238418579102:1::-1:2");
    RCPtr<LFontDescriptor> copy;
    font->CreateCopy(copy);
    // CreateCopy gives a distinct object that still compares equal to the source.
    EXPECT_NE(copy.Get(), font.Get());
    EXPECT_TRUE(copy->IsEqual(font.Get()));
    EXPECT_FALSE(font->IsEqual(nullptr));
}

TEST(FontDescriptorTest, EqualityAndOrder)
{
    LFontDescriptor a;
    LFontDescriptor b;
    b.SetSizeIsRelative(true);
    EXPECT_TRUE(a.IsEqual(&b));  // size 0: the flag does not count
    a.SetSize(12.0f);
    b.SetSize(12.0f);
    // With a nonzero size the relative flag counts, so 12 absolute and 12 relative differ.
    EXPECT_FALSE(a.IsEqual(&b));
    // The absolute size orders before the relative one of the same value.
    EXPECT_TRUE(a.Less(&b));
    a.SetSize(NAN);
    // NaN compares unequal to everything, itself included, so IsEqual is not reflexive here and
    // Less against b is false.
    EXPECT_FALSE(a.IsEqual(&a));
    EXPECT_FALSE(a.Less(&b));

    LFontDescriptor upper;
    LFontDescriptor lower;
    upper.SetFamily(WString(u"Arial"));
    lower.SetFamily(WString(u"arial"));
    EXPECT_FALSE(upper.IsEqual(&lower));
    // Family comparison is case-sensitive: 'A' (0x41) sorts before 'a' (0x61), so "Arial" comes
    // first.
    EXPECT_TRUE(upper.Less(&lower));
    EXPECT_FALSE(lower.Less(&upper));
    // Less against null is false, as IsEqual against null is in the first test.
    EXPECT_FALSE(upper.Less(nullptr));
}

TEST(LayoutDescriptorTest, Defaults)
{
    const LLayoutDescriptor layout;
    // Clip, visible and enabled all start true.
    EXPECT_TRUE(layout.GetClip() && layout.GetVisible() && layout.GetEnabled());
    for (const auto axis : {LLayoutDescriptor::kX, LLayoutDescriptor::kY}) {
        const auto position = layout.GetPosition(axis);
        EXPECT_EQ(position.anchor, 0.0f);
        EXPECT_EQ(position.reference, LLayoutDescriptor::kPositionClient);
        EXPECT_EQ(position.absolute, 0.0);
        EXPECT_FALSE(position.docked);
        const auto size = layout.GetSize(axis);
        EXPECT_EQ(size.reference, LLayoutDescriptor::kSizeSelf);
        EXPECT_EQ(size.relative, 0.0f);
        // The default self size is 16 on X and 40 on Y.
        EXPECT_EQ(size.absolute, axis == LLayoutDescriptor::kX ? 16.0 : 40.0);
        for (const auto& limit : {layout.GetMinSize(axis), layout.GetMaxSize(axis)}) {
            // Limits start at reference 0, the value "self" parses to in the last test, with no
            // control name.
            EXPECT_EQ(limit.reference, 0);
            EXPECT_TRUE(limit.controlName.IsEmpty());
            EXPECT_EQ(limit.absolute, 0.0);
        }
    }
}

TEST(LayoutDescriptorTest, CopyEqualUntilOnlyEnabledChanges)
{
    const RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor);
    LLayoutDescriptor::PositionSpec position;
    position.anchor = 0.5f;
    position.docked = true;
    layout->SetPosition(LLayoutDescriptor::kY, position);
    // A non-default tab stop, so the copy has to carry more than the position to stay equal.
    layout->SetTabStop(-2);
    RCPtr<LLayoutDescriptor> copy;
    layout->CreateCopy(copy);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), layout.Get());
    EXPECT_TRUE(copy->IsEqual(layout.Get()));
    // The docked flag set on Y survives the copy.
    EXPECT_TRUE(copy->GetPosition(LLayoutDescriptor::kY).docked);
    copy->SetEnabled(false);
    // Enabled takes part in IsEqual, so this one change is enough to break equality.
    EXPECT_FALSE(copy->IsEqual(layout.Get()));
    EXPECT_FALSE(layout->IsEqual(nullptr));
    LLayoutDescriptor::SizeSpec size = layout->GetSize(LLayoutDescriptor::kX);
    size.relative = NAN;
    layout->SetSize(LLayoutDescriptor::kX, size);
    // A NaN relative size makes the layout unequal to itself, as a NaN size does for a font.
    EXPECT_FALSE(layout->IsEqual(layout.Get()));
}

TEST(LayoutDescriptorTest, ReferenceWords)
{
    LLayoutDescriptor::SizeSpec limit;
    // "children" gives reference 1 and stores the name capitalised as "Children", not as typed.
    LLayoutDescriptor::ParseLimitReference(WString(u"children"), limit);
    EXPECT_EQ(limit.reference, 1);
    EXPECT_EQ(Utf8(limit.controlName), "Children");
    // Reusing the same spec shows parsing overwrites both fields: "self" gives 0 and clears the
    // name left by "children".
    LLayoutDescriptor::ParseLimitReference(WString(u"self"), limit);
    EXPECT_EQ(limit.reference, 0);
    EXPECT_TRUE(limit.controlName.IsEmpty());
    LLayoutDescriptor layout;
    LLayoutDescriptor::ParseLimitReference(WString(u"children"), limit);
    layout.SetMinSize(LLayoutDescriptor::kX, limit);
    EXPECT_EQ(layout.GetMinSize(LLayoutDescriptor::kX).reference, 1);

    LLayoutDescriptor::SizeSpec size;
    // A word that names no reference is taken as a control name and kept as written.
    LLayoutDescriptor::ParseSizeReference(WString(u"Slider"), size);
    EXPECT_EQ(size.reference, LLayoutDescriptor::kSizeControl);
    EXPECT_EQ(Utf8(size.controlName), "Slider");
    LLayoutDescriptor::PositionSpec position;
    LLayoutDescriptor::ParsePositionReference(WString(u"parent"), position);
    EXPECT_EQ(position.reference, LLayoutDescriptor::kPositionParent);
}

}  // namespace
