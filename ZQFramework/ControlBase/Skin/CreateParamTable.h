// ZQ::LCreateParamTable: the create parameters of a control descriptor, held as text with a type name.
#pragma once

#include <cstdint>
#include <map>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/Pair.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Shareable. The type is stored by its name ("Boolean", "Integer", "Real", "String"), which is
// what editors show. User-interface thread only.
class LCreateParamTable : public virtual LRefCountedObject {
public:
    enum ParamType : int32_t { kBoolean = 0, kInteger = 1, kReal = 2, kString = 3 };

    // (value text, type name).
    using ParamValue = Pair<WString, WString>;
    // Ids ordered by UTF-16 code units, case-sensitive.
    using ParamMap = std::map<WString, ParamValue>;

    explicit LCreateParamTable(const ParamMap& entries);

    // Registers every id in the id list and makes a table of a copy of the entries.
    static void Create(RCPtr<LCreateParamTable>& out, const ParamMap& entries);

    // S_OK for a new id (then registered), S_FALSE when an entry was replaced, E_INVALIDARG for an
    // empty id. A type outside the known codes is stored with an empty type name.
    ZQRESULT SetParam(const char16_t* id, const WString& value, ParamType type);
    // S_OK after handing out and removing the entry; E_INVALIDARG for an empty or absent id
    // (outputs untouched). A type name that is no known one leaves the caller's type.
    ZQRESULT TakeParam(const char16_t* id, WString& value, ParamType& type);

    // S_OK with the name; E_FAIL for another code (name untouched).
    static ZQRESULT GetParamTypeName(ParamType type, WString& name);
    // S_OK with the code of an exact, case-sensitive name; E_INVALIDARG otherwise (type untouched).
    static ZQRESULT ParseParamType(const WString& name, ParamType& type);

    const ParamMap& GetParams() const { return mParams; }
    uint32_t GetCount() const { return static_cast<uint32_t>(mParams.size()); }
    // The same entries in key order: ids, value texts and type names exact. False against null.
    bool IsEqual(const LCreateParamTable* other) const;

    // Every id ever put into a table: sorted by code units, each once, never shrinking.
    static const WStringArray& GetKnownIds();

private:
    static void RegisterKnownId(const WString& id);

    ParamMap mParams;
};

}  // namespace ZQ
