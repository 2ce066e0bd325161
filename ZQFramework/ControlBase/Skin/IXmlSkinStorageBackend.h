// ZQ::IXmlSkinStorageBackend: what the control factory asks of the XML skin storage.
#pragma once

#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/Iterable.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LControlDescriptor;

// The factory owns one and reaches the XML store only through it, so tests can hand it a fake.
class IXmlSkinStorageBackend {
public:
    virtual ~IXmlSkinStorageBackend() = default;

    // Stores the base folder, ending it with a separator when it lacks one.
    virtual void SetBasePath(const WString& path) = 0;
    // Parses the application strings, then the framework strings; the first negative result, else
    // the second source's. The tables accumulate in the string-table map.
    virtual ZQRESULT LoadStringTables(const WString& applicationStrings, const WString& frameworkStrings) = 0;
    // Reads and parses the skins source; negative on failure.
    virtual ZQRESULT Load(const WString& skinsSource) = 0;
    // The application's table under (empty, application name), a control's under (its owner's
    // class name, or the application name, and its name).
    virtual const StringTableMap& GetStringTables() const = 0;
    // One root descriptor per skin: its skin part is the app skin's name, its sub-controls the
    // skin's top-level controls, its font the skin's default font.
    virtual const IArray<RCPtr<LControlDescriptor>>& GetSkins() const = 0;
    // The "Name" attribute of the parsed "Application" element.
    virtual const WString& GetApplicationName() const = 0;
    // The sorted image file names collected while parsing.
    virtual void GetImageFileNames(WStringArray& names) = 0;
    // A rooted name unchanged, else joined to the base folder.
    virtual void ResolveImagePath(WString& path, const WString& imageName) = 0;
};

}  // namespace ZQ
