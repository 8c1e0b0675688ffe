/*
 * Derives a machine code from a hardware address, or from a new GUID as a last resort, and keeps
 * it with its identify code among the product's stored values. GetMechineCode is the main entry:
 * it computes a fresh code, compares it with the stored mid and decides which of the two to keep,
 * counting replacements in mcn and saving the previous code in pmid. Since CreateMachineCode
 * rewrites aut as a side effect, GetIdentifyCode should be read after GetMechineCode, not before.
 */
#include <lumora/QnUidHelper.h>

#include <lumora/QnOSHelper.h>

#include "CoreInternal.h"
#include "Md5.h"
#include "UidInternal.h"

#include <objbase.h>

#include <cwchar>
#include <memory>

namespace lumora {

namespace {

// Read buffers of the values, in bytes.
constexpr DWORD kCodeBuffer = 520;
constexpr DWORD kIdentifyBuffer = 128;
// After this many replacements the stored machine code is kept for good.
constexpr int kMaxReplacements = 5;

const wchar_t kMacQuery[] =
    L"SELECT * FROM Win32_NetworkAdapter WHERE ((MACAddress Is Not NULL) AND (Manufacturer <> 'Microsoft'))";

MachineCodeSources SystemSources() {
    MachineCodeSources sources;
    sources.macAddress = [] { return QnOSHelper::GetMacAddress(); };
    sources.wmiAddresses = [](std::vector<std::wstring>& out) {
        WmiQueryHelper wmi;
        return wmi.ExecQuery(kMacQuery, L"MACAddress", out);
    };
    sources.newGuid = [](GUID& guid) { return SUCCEEDED(CoCreateGuid(&guid)); };
    return sources;
}

std::unique_ptr<MachineCodeSources>& TestSources() {
    static std::unique_ptr<MachineCodeSources> sources;
    return sources;
}

// Returns a copy, so a caller keeps one consistent set of sources even if the test override is
// replaced meanwhile.
MachineCodeSources Sources() {
    return TestSources() ? *TestSources() : SystemSources();
}

std::wstring GuidText(const GUID& g) {
    wchar_t text[64] = {};
    // The text has 38 characters, braces and hyphens included, so 64 leaves room for the
    // terminator.
    std::swprintf(text, 64, L"{%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(g.Data1),
                  g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return text;
}

}  // namespace

uint32_t MachineCodeHash(const std::wstring& text) {
    uint32_t h = 0;
    for (wchar_t unit : text) {
        // For "AB" h goes from 0x41 to 0x410 + 0x42 = 0x452, or 1106 in decimal. h is below 2^28
        // before each step, so the shift itself loses no bits.
        h = (h << 4) + static_cast<uint16_t>(unit);
        const uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            // Arithmetic shift: with bit 31 of g set, the bits above bit 7 of the shifted value are ones.
            h ^= static_cast<uint32_t>(static_cast<int32_t>(g) >> 24);
            h &= 0x0FFFFFFFu;
        }
    }
    return h;
}

// The sources are copied, so the caller's object may go away after the call.
void SetMachineCodeSourcesForTest(const MachineCodeSources* sources) {
    TestSources() = sources ? std::make_unique<MachineCodeSources>(*sources) : nullptr;
}

}  // namespace lumora

std::wstring QnUidHelper::CreateMachineCode() {
    const lumora::MachineCodeSources sources = lumora::Sources();
    uint32_t h = 0;
    const std::wstring mac = sources.macAddress();
    if (!mac.empty()) h = lumora::MachineCodeHash(mac);
    // A hash of 0 counts as no result, so an address that hashes to 0 also falls through to the
    // next source. A code made from a GUID differs on every call.
    if (h == 0) {
        std::vector<std::wstring> addresses;
        GUID guid = {};
        if (sources.wmiAddresses(addresses) && !addresses.empty())
            h = lumora::MachineCodeHash(addresses.front());
        else if (sources.newGuid(guid))
            h = lumora::MachineCodeHash(lumora::GuidText(guid));
    }
    const std::wstring code = h ? std::to_wstring(h) : std::wstring();
    // Runs even when code is empty, so aut always follows the latest code computed.
    CreateIdentifyCode(code);
    return code;
}

std::wstring QnUidHelper::CreateIdentifyCode(const std::wstring& machineCode) {
    const std::string text =
        lumora::WideToAnsi(machineCode + lumora::AnsiToWide(lumora::IdentifySalt()), CP_THREAD_ACP);
    const std::wstring identify = lumora::AnsiToWide(lumora::Md5Hex(text));
    RegIdentifyCode(identify);
    return identify;
}

// With nothing stored, the first call counts as replacement 1; later changes raise mcn to 5, and
// from then on a differing fresh code is ignored in favour of the stored one.
std::wstring QnUidHelper::GetMechineCode() {
    const std::wstring fresh = CreateMachineCode();
    const std::wstring stored = ReadMidKey();
    if (fresh == stored) return stored;

    const std::wstring count = ReadKey(L"mcn");
    const parse::LeadingInt number = parse::ReadLeadingInt(count.c_str());
    const int n = number.value;
    if (!number.found) {
        // No count yet (or text that is not a count): this is the first replacement.
        RegKey(L"mcn", L"1");
    } else if (n >= lumora::kMaxReplacements) {
        // The stored code stays; its identify code must stay with it, so aut (just rewritten from the
        // fresh code) is written again from the code that is returned.
        CreateIdentifyCode(stored);
        return stored;
    } else {
        RegKey(L"mcn", std::to_wstring(n + 1));
    }
    // The old code must be saved before mid is overwritten. On a first run it is empty, which
    // GetPreMid later turns into "0".
    RegKey(L"pmid", stored);
    RegMidKey(fresh);
    return fresh;
}

std::wstring QnUidHelper::GetIdentifyCode() {
    return ReadIdentifyCode();
}

std::wstring QnUidHelper::GetPreMid() {
    const std::wstring stored = ReadKey(L"pmid");
    if (!stored.empty()) return stored;
    RegKey(L"pmid", L"0");
    return L"0";
}

int QnUidHelper::GetMcn() {
    const std::wstring count = ReadKey(L"mcn");
    const parse::LeadingInt number = parse::ReadLeadingInt(count.c_str());
    if (number.found) return number.value;
    // Missing, empty or not a count: start counting at 0.
    RegKey(L"mcn", L"0");
    return 0;
}

int QnUidHelper::RegKey(const std::wstring& name, const std::wstring& value) {
    return lumora::WriteProductValue(name.c_str(), value);
}

std::wstring QnUidHelper::ReadKey(const std::wstring& name) {
    return lumora::ReadProductValue(name.c_str(), lumora::kCodeBuffer);
}

int QnUidHelper::RegMidKey(const std::wstring& code) {
    return RegKey(L"mid", code);
}

std::wstring QnUidHelper::ReadMidKey() {
    return lumora::ReadProductValue(L"mid", lumora::kCodeBuffer);
}

int QnUidHelper::RegIdentifyCode(const std::wstring& code) {
    return RegKey(L"aut", code);
}

std::wstring QnUidHelper::ReadIdentifyCode() {
    return lumora::ReadProductValue(L"aut", lumora::kIdentifyBuffer);
}
