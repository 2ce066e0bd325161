// Create-parameter tables: entries as text with a type name, and the process-wide list of known ids.
#include "ZQFramework/ControlBase/Skin/CreateParamTable.h"

#include <algorithm>

#include "ZQFramework/ControlBase/Skin/SortedIdList.h"

namespace ZQ {

namespace {

// Immortal, so tables made late at exit can still register.
WStringArray& KnownIds()
{
    // The array is allocated once and never freed, so it outlives every static destructor at exit.
    static auto* const ids = new WStringArray;
    return *ids;
}

struct TypeNameEntry {
    LCreateParamTable::ParamType type;
    const char16_t* name;
};

// In the order TakeParam tries the names.
constexpr TypeNameEntry kTypeNames[] = {
    {LCreateParamTable::kBoolean, u"Boolean"},
    {LCreateParamTable::kReal, u"Real"},
    {LCreateParamTable::kInteger, u"Integer"},
    {LCreateParamTable::kString, u"String"},
};

}  // namespace

LCreateParamTable::LCreateParamTable(const ParamMap& entries) : mParams(entries)
{
}

// Ids are registered before the table exists, and they stay registered whatever later happens to
// the table.
void LCreateParamTable::Create(RCPtr<LCreateParamTable>& out, const ParamMap& entries)
{
    for (const auto& [id, value] : entries)
        RegisterKnownId(WString(id.GetString()));
    out = RCPtr<LCreateParamTable>(new LCreateParamTable(entries));
}

ZQRESULT LCreateParamTable::SetParam(const char16_t* id, const WString& value, ParamType type)
{
    // A null or empty id is rejected before anything is looked up or changed.
    if (!id || id[0] == 0)
        return E_INVALIDARG;
    const WString key(id);
    WString typeName;
    (void)GetParamTypeName(type, typeName);  // an unknown code keeps the name empty
    const auto found = mParams.find(key);
    if (found != mParams.end()) {
        // The value and type name are both overwritten; the id is already known, so it is not
        // registered again.
        found->second = ParamValue(value, typeName);
        return S_FALSE;
    }
    mParams.emplace(key, ParamValue(value, typeName));
    // Only a new id reaches the known-id list.
    RegisterKnownId(key);
    return S_OK;
}

ZQRESULT LCreateParamTable::TakeParam(const char16_t* id, WString& value, ParamType& type)
{
    if (!id || id[0] == 0)
        return E_INVALIDARG;
    // An absent id returns before value or type is written.
    const auto found = mParams.find(WString(id));
    if (found == mParams.end())
        return E_INVALIDARG;
    value = found->second.first;
    // A stored empty type name, left by an unknown code in SetParam, matches no entry, so the
    // caller's type is kept while the value is still handed out.
    for (const TypeNameEntry& entry : kTypeNames) {
        if (found->second.second == entry.name) {
            type = entry.type;
            break;
        }
    }
    // The entry goes even when its type name was unknown; the id stays in the known-id list.
    mParams.erase(found);
    return S_OK;
}

ZQRESULT LCreateParamTable::GetParamTypeName(ParamType type, WString& name)
{
    for (const TypeNameEntry& entry : kTypeNames) {
        if (entry.type == type) {
            name = entry.name;
            return S_OK;
        }
    }
    // No table entry has this code, so name keeps whatever the caller passed.
    return E_FAIL;
}

ZQRESULT LCreateParamTable::ParseParamType(const WString& name, ParamType& type)
{
    for (const TypeNameEntry& entry : kTypeNames) {
        if (name == entry.name) {
            type = entry.type;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

bool LCreateParamTable::IsEqual(const LCreateParamTable* other) const
{
    // The sizes are checked first, because the three-iterator std::equal would otherwise read past
    // the end of a shorter other map.
    if (!other || mParams.size() != other->mParams.size())
        return false;
    return std::equal(mParams.begin(), mParams.end(), other->mParams.begin(),
                      [](const auto& a, const auto& b) {
                          return a.first == b.first && a.second.first == b.second.first &&
                                 a.second.second == b.second.second;
                      });
}

const WStringArray& LCreateParamTable::GetKnownIds()
{
    return KnownIds();
}

void LCreateParamTable::RegisterKnownId(const WString& id)
{
    // Keeps the process-wide list sorted, with each id only once.
    InsertSortedUnique(KnownIds(), id);
}

}  // namespace ZQ
