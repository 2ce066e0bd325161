// ZQ::LControlDescriptor edits that reach every instance of a class or an identity at once.
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"

namespace ZQ {

namespace {

bool IsDone(const LSkinDescriptor::DoneList& done, const LControlDescriptor* descriptor)
{
    for (const RCPtr<LControlDescriptor>& entry : done) {
        if (entry.Get() == descriptor)
            return true;
    }
    return false;
}

}  // namespace

int32_t LControlDescriptor::RenameClass(const WString& oldName, const WString& newName,
                                        const LSkinDescriptor::DoneList& done)
{
    int32_t count = 0;
    for (const RCPtr<LControlDescriptor>& descriptor : Registry::Snapshot()) {
        const bool isDone = IsDone(done, descriptor.Get());
        if (descriptor->GetClassName() == oldName && !isDone) {
            // An empty or unchanged name leaves the class (and its skin identity) as it is.
            if (!newName.IsEmpty() && newName != descriptor->GetClassName())
                (void)descriptor->SetClassName(newName);
            ++count;
        } else if (!isDone && !newName.IsEmpty() && descriptor->GetIdentifier() &&
                   descriptor->GetIdentifier()->GetOwnerClassName() == oldName) {
            // Controls the class owns are identified under the new class name.
            RCPtr<LControlIdentifier> identifier;
            LControlIdentifier::GetIdentifier(identifier, newName,
                                              descriptor->GetIdentifier()->GetOwnerSkinName(),
                                              descriptor->GetControlName());
            (void)descriptor->SetIdentifier(identifier);
        }
    }
    return count;
}

int32_t LControlDescriptor::ApplyToInstances(const ConstRCPtr<LControlIdentifier>& identifier,
                                             const RCPtr<LControlDescriptor>& source,
                                             const LSkinDescriptor::DoneList& done)
{
    if (!source)
        return 0;
    // The copies are made once and shared by every instance, but for the font.
    RCPtr<LStringTable> strings;
    if (source->GetStringTable()) {
        strings = RCPtr<LStringTable>(new LStringTable(source->GetStringTable()->GetEntries()));
        strings->SetLcid(source->GetStringTable()->GetLcid());
    }
    RCPtr<LCreateParamTable> params;
    if (source->GetCreateParams())
        params = RCPtr<LCreateParamTable>(new LCreateParamTable(source->GetCreateParams()->GetParams()));
    RCPtr<LLayoutDescriptor> layout;
    if (source->GetLayout())
        source->GetLayout()->CreateCopy(layout);
    RCPtr<LSkinDescriptor> skin;
    if (source->GetSkinDescriptor())
        source->GetSkinDescriptor()->BranchToSkin(skin, WString(), false);
    RCPtr<LFontDescriptor> font;
    if (source->GetFont())
        source->GetFont()->CreateCopy(font);
    const bool inherits = source->GetFontInheritsFromParent();

    int32_t count = 0;
    for (const RCPtr<LControlDescriptor>& descriptor : Registry::Snapshot()) {
        if (descriptor->GetIdentifier().Get() != identifier.Get() || IsDone(done, descriptor.Get()))
            continue;
        descriptor->SetStringTable(strings);
        descriptor->SetCreateParams(params);
        // A layout-less source has no layout to give: the instances keep theirs.
        if (layout)
            (void)descriptor->SetLayoutDescriptor(layout);
        RCPtr<LFontDescriptor> own;
        if (font)
            font->CreateCopy(own);
        else
            LFontDescriptor::Create(own);
        descriptor->SetFont(own);
        descriptor->SetFontInheritsFromParent(inherits);
        if (skin)
            (void)descriptor->SetSkinDescriptor(skin);
        ++count;
    }
    return count;
}

}  // namespace ZQ
