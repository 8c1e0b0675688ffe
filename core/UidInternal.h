// Internals of QnUidHelper: the machine-code hash and the seam through which tests replace the
// sources of the fresh machine code.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumora {

// The 28-bit hash of a text (arithmetic shift of the top bits, see the definition).
uint32_t MachineCodeHash(const std::wstring& text);

// Where CreateMachineCode looks, in this order: the first adapter's address, the addresses that WMI
// reports (false when the query fails), a new GUID (false when none can be made).
struct MachineCodeSources {
    std::function<std::wstring()> macAddress;
    std::function<bool(std::vector<std::wstring>&)> wmiAddresses;
    std::function<bool(GUID&)> newGuid;
};

// Tests only: replaces the sources; null restores the system's.
void SetMachineCodeSourcesForTest(const MachineCodeSources* sources);

}  // namespace lumora
