#pragma once

#include <cstdint>

// Result codes in the HRESULT form the players and readers return:
// 0 for success, negative for failure, errno values mapped into 0x8007xxxx.
using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
// Success with nothing more to give (an enumeration past its last item).
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
// A file whose format the reader does not accept.
inline constexpr HRESULT E_INVALID_FILE_FORMAT = static_cast<HRESULT>(0x8004022Fu);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

// Maps an errno value as Windows maps a Win32 error: (e & 0xFFFF) | 0x80070000 for e > 0.
HRESULT ResultFromErrno(int error);
