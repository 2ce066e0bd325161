// Skin sources as bytes: "::" references to the program's resources, anything else a file path.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Resources/GlobalMemory.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// A movable global block and its size in bytes, in that order. The owner releases the block by
// unlocking it once and then freeing it.
struct GlobalBlock {
    Platform::Resources::MovableHandle handle = nullptr;
    uint32_t size = 0;
};

// True when the text starts with "::" (a "::" anywhere else makes an ordinary path).
bool IsResourceReference(const WString& path);
// The resource name of a reference: the text after "::", ASCII letters upper-cased, every "." and
// " " turned into "_" ("::My Skin.json" gives MY_SKIN_JSON).
WString ResourceNameFromReference(const WString& path);

// The bytes of the resource of that name and type in the program (read-only, valid for the program's
// life). S_OK, or E_FAIL when there is none or it is empty; data and size are set only on success.
ZQRESULT LoadResourceData(const WString& name, const WString& type, const void*& data, uint32_t& size);

// A resource reference or a file path (type is ignored for files) into bytes, sized to what was read.
// Only regular files of at most 64 MiB are read, and never with a wait (a FIFO fails at once). S_OK
// (an empty file gives an empty vector), or E_FAIL with bytes left as they were.
ZQRESULT LoadFileOrResource(const WString& path, const WString& type, std::vector<char>& bytes);

// As LoadFileOrResource, into a new movable block of exactly the size, handed over unlocked. On
// success a block the pair held before is unlocked and freed first; on any failure (the source, the
// allocation, the lock, the read) E_FAIL, the pair is left as it was and no new block stays alive.
ZQRESULT LoadFileOrResourceToGlobal(const WString& path, const WString& type, GlobalBlock& block);

}  // namespace ZQ
