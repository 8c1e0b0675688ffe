// Machine code, identify code and their bookkeeping in the registry.
#include <lumora/QnOSHelper.h>
#include <lumora/QnUidHelper.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "Md5.h"
#include "UidInternal.h"

namespace {

using lumora::MachineCodeHash;

std::wstring CodeOf(const std::wstring& text) {
    return std::to_wstring(MachineCodeHash(text));
}
std::wstring IdentifyOf(const std::wstring& code) {
    return lumora::AnsiToWide(lumora::Md5Hex(lumora::WideToAnsi(code) + lumora::IdentifySalt()));
}

TEST(MachineCodeHash, Examples) {
    EXPECT_EQ(26499u, MachineCodeHash(L"abc"));
    // The running value crosses bit 31 here; a logical shift would give 234881030.
    EXPECT_EQ(17825782u, MachineCodeHash(L"FFFFFFFFFFFF"));
    EXPECT_EQ(0u, MachineCodeHash(L""));
    EXPECT_LE(MachineCodeHash(L"{6B29FC40-CA47-1067-B31D-00DD010662DA}"), 0x0FFFFFFFu);
}

TEST(Md5, Rfc1321Examples) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.digest, lumora::Md5Hex(c.input)) << c.input;
}

// Replaces the sources of the fresh machine code for one test.
class FakeSources {
public:
    FakeSources() {
        lumora::MachineCodeSources sources;
        sources.macAddress = [this] { return mac; };
        sources.wmiAddresses = [this](std::vector<std::wstring>& out) {
            out = wmi;
            return wmiWorks;
        };
        sources.newGuid = [this](GUID& guid) {
            if (!guidWorks) return false;
            guid = {};
            guid.Data1 = ++guidCounter;
            return true;
        };
        lumora::SetMachineCodeSourcesForTest(&sources);
    }
    ~FakeSources() { lumora::SetMachineCodeSourcesForTest(nullptr); }
    FakeSources(const FakeSources&) = delete;
    FakeSources& operator=(const FakeSources&) = delete;

    std::wstring mac;
    std::vector<std::wstring> wmi;
    bool wmiWorks = false;
    bool guidWorks = false;
    unsigned long guidCounter = 0;
};

const wchar_t kMissing[] = L"<missing>";

// One call of GetMechineCode: the adapter address it sees, an mcn value placed before the call
// (null: leave it), and what must be returned and stored afterwards.
struct Step {
    const wchar_t* what;
    std::wstring mac;
    const wchar_t* presetMcn;
    std::wstring returned;
    std::wstring mid, mcn, pmid;
};

TEST(MachineCode, Bookkeeping) {
    FreshProfile profile;
    FakeSources fake;
    const std::wstring a = CodeOf(L"001122334455"), b = CodeOf(L"AABBCCDDEEFF"), c = CodeOf(L"0A0B0C0D0E0F");
    const std::wstring d = CodeOf(L"DDDDDDDDDDDD");
    const Step steps[] = {
        {L"first run", L"001122334455", nullptr, a, a, L"1", L""},
        {L"same address again", L"001122334455", nullptr, a, a, L"1", L""},
        {L"address changed", L"AABBCCDDEEFF", nullptr, b, b, L"2", a},
        {L"changed back", L"001122334455", nullptr, a, a, L"3", b},
        {L"fifth replacement", L"AABBCCDDEEFF", L"4", b, b, L"5", a},
        {L"frozen after five", L"0A0B0C0D0E0F", nullptr, b, b, L"5", a},
        {L"frozen with a larger count", L"0A0B0C0D0E0F", L"17", b, b, L"17", a},
        {L"count that is not a number starts again", L"0A0B0C0D0E0F", L"abc", c, c, L"1", b},
        {L"count with trailing text", L"DDDDDDDDDDDD", L"2x", d, d, L"3", c},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(lumora::WideToAnsi(step.what));
        fake.mac = step.mac;
        if (step.presetMcn) profile.Write(L"mcn", step.presetMcn);
        EXPECT_EQ(step.returned, QnUidHelper::GetMechineCode());
        EXPECT_EQ(step.mid, profile.Value(L"mid"));
        EXPECT_EQ(step.mcn, profile.Value(L"mcn"));
        EXPECT_EQ(step.pmid, profile.Value(L"pmid"));
        // The identify code always belongs to the code that was returned.
        EXPECT_EQ(IdentifyOf(step.returned), profile.Value(L"aut"));
        EXPECT_EQ(IdentifyOf(step.returned), QnUidHelper::GetIdentifyCode());
    }
}

TEST(MachineCode, FallsBackToWmiThenToANewGuid) {
    FreshProfile profile;
    FakeSources fake;
    fake.wmiWorks = true;
    fake.wmi = {L"ea:b6:06:47:4b:a8", L"1a:94:69:fe:65:52"};
    EXPECT_EQ(CodeOf(L"ea:b6:06:47:4b:a8"), QnUidHelper::GetMechineCode());

    // No adapter and no WMI answer: every call makes a new code until the stored one sticks.
    fake.wmi.clear();
    fake.guidWorks = true;
    std::wstring last;
    for (int call = 1; call <= 7; ++call) {
        SCOPED_TRACE(call);
        const std::wstring code = QnUidHelper::GetMechineCode();
        const int count = call < 5 ? call + 1 : 5;
        EXPECT_EQ(std::to_wstring(count), profile.Value(L"mcn"));
        if (call <= 4) {
            EXPECT_NE(last, code);
            last = code;
        } else {
            EXPECT_EQ(last, code);
        }
        EXPECT_EQ(profile.Value(L"mid"), code);
    }
}

TEST(MachineCode, GuidTextIsHashedInItsFixedForm) {
    FreshProfile profile;
    FakeSources fake;
    fake.guidWorks = true;  // the first fake GUID: Data1 = 1, everything else zero
    EXPECT_EQ(CodeOf(L"{00000001-0000-0000-0000-000000000000}"), QnUidHelper::GetMechineCode());
}

TEST(MachineCode, NoSourceGivesAnEmptyCode) {
    FreshProfile profile;
    FakeSources fake;
    EXPECT_EQ(L"", QnUidHelper::GetMechineCode());
    // The identify code is then the digest of the salt alone.
    EXPECT_EQ(IdentifyOf(L""), QnUidHelper::GetIdentifyCode());
    EXPECT_EQ(32u, QnUidHelper::GetIdentifyCode().size());
}

TEST(MachineCode, SystemSourcesUseTheFirstAdapter) {
    FreshProfile profile;
    // Wine reports the host's real adapters; the first one's address makes the code.
    const std::wstring mac = QnOSHelper::GetMacAddress();
    ASSERT_EQ(12u, mac.size());
    const std::wstring code = QnUidHelper::GetMechineCode();
    EXPECT_EQ(CodeOf(mac), code);
    EXPECT_EQ(code, QnUidHelper::GetMechineCode());
    EXPECT_EQ(L"1", profile.Value(L"mcn"));
}

TEST(Identity, FreshMachineCounters) {
    FreshProfile profile;
    EXPECT_EQ(L"", QnUidHelper::GetIdentifyCode());
    EXPECT_EQ(L"0", QnUidHelper::GetPreMid());
    EXPECT_EQ(L"0", profile.Value(L"pmid"));
    EXPECT_EQ(0, QnUidHelper::GetMcn());
    EXPECT_EQ(L"0", profile.Value(L"mcn"));

    profile.Write(L"mcn", L"3");
    profile.Write(L"pmid", L"12345");
    EXPECT_EQ(3, QnUidHelper::GetMcn());
    EXPECT_EQ(L"12345", QnUidHelper::GetPreMid());

    profile.Write(L"mcn", L"not a number");
    EXPECT_EQ(0, QnUidHelper::GetMcn());
    EXPECT_EQ(L"0", profile.Value(L"mcn"));
}

TEST(Identity, RegistryValuesRoundTrip) {
    FreshProfile profile;
    EXPECT_EQ(L"", QnUidHelper::ReadKey(L"absent"));
    EXPECT_EQ(1, QnUidHelper::RegKey(L"name", L"值 value"));
    EXPECT_EQ(L"值 value", QnUidHelper::ReadKey(L"name"));

    // Stored without a terminator, with the byte count of the characters.
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, profile.key().c_str(), 0, KEY_READ, &key));
    DWORD type = 0, size = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"name", nullptr, &type, nullptr, &size));
    RegCloseKey(key);
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    EXPECT_EQ(8u * sizeof(wchar_t), size);

    // The read buffer holds 520 bytes: a 259-character value comes back whole, a longer one cannot
    // be read (Wine wants room for a terminator, so 260 characters already fail there).
    const std::wstring full(259, L'7');
    ASSERT_EQ(1, QnUidHelper::RegKey(L"full", full));
    EXPECT_EQ(full, QnUidHelper::ReadKey(L"full"));
    ASSERT_EQ(1, QnUidHelper::RegKey(L"long", std::wstring(300, L'7')));
    EXPECT_EQ(L"", QnUidHelper::ReadKey(L"long"));
}

}  // namespace
