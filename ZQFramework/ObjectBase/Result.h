// Result codes in the HRESULT layout, and the Win32 wait results.
#pragma once

#include <cstdint>

using ZQRESULT = int32_t;

// Both S_OK and S_FALSE pass SUCCEEDED, because only the sign is tested.
constexpr ZQRESULT S_OK = 0;
constexpr ZQRESULT S_FALSE = 1;
constexpr ZQRESULT E_NOTIMPL = static_cast<ZQRESULT>(0x80004001u);
constexpr ZQRESULT E_NOINTERFACE = static_cast<ZQRESULT>(0x80004002u);
constexpr ZQRESULT E_ABORT = static_cast<ZQRESULT>(0x80004004u);
constexpr ZQRESULT E_FAIL = static_cast<ZQRESULT>(0x80004005u);
constexpr ZQRESULT E_INVALIDARG = static_cast<ZQRESULT>(0x80070057u);
constexpr ZQRESULT E_OUTOFMEMORY = static_cast<ZQRESULT>(0x8007000Eu);
constexpr ZQRESULT ZQ_E_INSUFFICIENT_BUFFER = static_cast<ZQRESULT>(0x8007007Au);

// Start-up results that end the program without an error.
constexpr ZQRESULT ZQ_STARTUP_END_0 = static_cast<ZQRESULT>(0x8000A000u);
// Every start-up code has the top bit set, so FAILED reports it as a failure even though the
// program ends without an error.
constexpr ZQRESULT ZQ_STARTUP_END_1 = static_cast<ZQRESULT>(0x8000A001u);
constexpr ZQRESULT ZQ_STARTUP_END_2 = static_cast<ZQRESULT>(0x8000A002u);
constexpr ZQRESULT ZQ_STARTUP_END_3 = static_cast<ZQRESULT>(0x8000A003u);
constexpr ZQRESULT ZQ_STARTUP_END_10 = static_cast<ZQRESULT>(0x8000A010u);
constexpr ZQRESULT ZQ_STARTUP_EXIT_CODE_SET = static_cast<ZQRESULT>(0x8000A020u);

// Only the sign bit matters here. Every E_ and ZQ_ code above is negative and counts as failed,
// while 1 counts as succeeded.
constexpr bool SUCCEEDED(ZQRESULT r)
{
    return r >= 0;
}
constexpr bool FAILED(ZQRESULT r)
{
    return r < 0;
}

// Wait results and the infinite wait.
constexpr uint32_t WAIT_OBJECT_0 = 0;
constexpr uint32_t WAIT_TIMEOUT = 0x102;
// WAIT_FAILED and INFINITE have the same bits, so the value's meaning depends on whether it is a
// wait's result or its timeout.
constexpr uint32_t WAIT_FAILED = 0xFFFFFFFFu;
constexpr uint32_t INFINITE = 0xFFFFFFFFu;
