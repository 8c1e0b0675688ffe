// System information and WMI queries. Expected values are those that Wine gives; where a value comes
// from the machine (adapters, drives, memory) it is compared with an independent query.
#include <lumora/QnOSHelper.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <cwctype>
#include <string>
#include <vector>

#include "WmiInternal.h"

namespace {

bool AllDigits(const std::wstring& text) {
    if (text.empty()) return false;
    for (wchar_t c : text)
        if (!iswdigit(c)) return false;
    return true;
}

TEST(QnOSHelper, SystemVersionTexts) {
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)));
    // Wine answers Windows 7 SP1: 6.1, 1.0, 7601.
    EXPECT_EQ(std::to_wstring(info.dwMajorVersion) + L"." + std::to_wstring(info.dwMinorVersion),
              QnOSHelper::GetOSVersion());
    EXPECT_EQ(std::to_wstring(info.wServicePackMajor) + L"." + std::to_wstring(info.wServicePackMinor),
              QnOSHelper::GetOSSpVer());
    EXPECT_EQ(std::to_wstring(info.dwBuildNumber), QnOSHelper::GetOSBuildVer());
    EXPECT_EQ(L"64", QnOSHelper::GetOSBit());  // 64-bit Wine

    tagOSEnvInfo env;
    QnOSHelper::GetOSInfo(env);
    EXPECT_EQ(QnOSHelper::GetOSVersion(), env.osVersion);
    EXPECT_EQ(L"64", env.osBit);
    EXPECT_EQ(QnOSHelper::GetIEVer(), env.ieVersion);
    EXPECT_EQ(QnOSHelper::GetDisplayPixels(), env.displayPixels);
}

TEST(QnOSHelper, MachineTexts) {
    // Wine's registry holds a browser version such as 9.11.9600.18376.
    const std::wstring ie = QnOSHelper::GetIEVer();
    ASSERT_FALSE(ie.empty());
    EXPECT_TRUE(iswdigit(ie[0]));
    // The virtual screen of the test run.
    EXPECT_EQ(std::to_wstring(GetSystemMetrics(SM_CXSCREEN)) + L"*" + std::to_wstring(GetSystemMetrics(SM_CYSCREEN)),
              QnOSHelper::GetDisplayPixels());
    // Wine passes on the host's processor name.
    const std::wstring cpu = QnOSHelper::GetCpuInfo();
    EXPECT_FALSE(cpu.empty());
    EXPECT_NE(L"未知CPU类型", cpu);
    // Wine's registry carries an install date.
    EXPECT_TRUE(AllDigits(QnOSHelper::GetSysInstDate()));
}

TEST(QnOSHelper, Clock) {
    const std::wstring full = QnOSHelper::GetCurrTime();
    ASSERT_EQ(19u, full.size());
    EXPECT_EQ(L'-', full[4]);
    EXPECT_EQ(L' ', full[10]);
    EXPECT_EQ(L':', full[13]);
    const std::wstring hm = QnOSHelper::GetCurrTime(L"%H:%M");
    ASSERT_EQ(5u, hm.size());
    EXPECT_EQ(L':', hm[2]);
    // A result longer than the 259-character buffer gives the empty text.
    std::wstring longFormat;
    for (int i = 0; i < 100; ++i)
        longFormat += L"%Y";
    EXPECT_EQ(L"", QnOSHelper::GetCurrTime(longFormat.c_str()));

    const long long stamp = std::stoll(QnOSHelper::GetUnixTimeStamp());
    const long long now = static_cast<long long>(std::time(nullptr));
    EXPECT_LE(std::llabs(stamp - now), 5);
}

TEST(QnOSHelper, NetworkAdapters) {
    std::vector<_NetworkAdapterInfo> adapters;
    ASSERT_EQ(1, QnOSHelper::GetNetworkAdapterInfo(adapters));
    ASSERT_FALSE(adapters.empty());
    // The address of the first adapter, unfiltered.
    EXPECT_EQ(adapters.front().mac, QnOSHelper::GetMacAddress());
    for (const auto& adapter : adapters) {
        EXPECT_EQ(12u, adapter.mac.size());
        for (wchar_t c : adapter.mac)
            EXPECT_TRUE(iswdigit(c) || (c >= L'A' && c <= L'F'));
        const std::string& type = adapter.type;
        EXPECT_TRUE(type.empty() || type == "OTHER" || type == "ETHERNET" || type == "TOKENRING" || type == "FDDI" ||
                    type == "PPP" || type == "LOOPBACK" || type == "SLIP")
            << type;
        EXPECT_FALSE(adapter.addresses.empty());  // the list always has one entry, 0.0.0.0 when unset
    }
}

TEST(QnOSHelper, DrivesAndMemory) {
    std::vector<std::wstring> roots;
    ASSERT_EQ(1, QnOSHelper::GetDiskPartition(roots));
    ASSERT_FALSE(roots.empty());
    std::vector<_DriverInfo> drives;
    EXPECT_EQ(1, QnOSHelper::GetDriversInfo(drives));
    ASSERT_EQ(roots.size(), drives.size());
    bool sawC = false;
    for (const auto& drive : drives) {
        if (drive.root != L"C:\\") continue;
        sawC = true;
        EXPECT_FALSE(drive.fileSystem.empty());
        EXPECT_GT(drive.totalGB, 0.0);
        EXPECT_LE(drive.totalFreeGB, drive.totalGB);
    }
    EXPECT_TRUE(sawC);

    uint64_t total = 0, available = 0;
    ASSERT_EQ(1, QnOSHelper::GetMemSize(total, available));
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);
}

TEST(QnOSHelper, DiskSerialUnderWine) {
    // Wine opens \\.\PhysicalDrive0 but refuses the SMART request (ERROR_NOT_SUPPORTED): no serial.
    EXPECT_EQ(L"", QnOSHelper::GetDiskSerial());
}

TEST(WmiQueryHelper, Queries) {
    WmiQueryHelper wmi;
    ASSERT_TRUE(wmi.GetComValid());
    std::vector<std::wstring> out{L"stale"};
    // Wine lists the host's adapters with colon-separated lower-case addresses.
    ASSERT_TRUE(wmi.ExecQuery(
        L"SELECT * FROM Win32_NetworkAdapter WHERE ((MACAddress Is Not NULL) AND (Manufacturer <> 'Microsoft'))",
        L"MACAddress", out));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(17u, out.front().size());
    EXPECT_EQ(L':', out.front()[2]);

    // Integer properties come back as decimal texts; Wine's disks all report "WINEHDISK".
    ASSERT_TRUE(wmi.ExecQuery(L"SELECT * FROM Win32_Process", L"ProcessId", out));
    ASSERT_FALSE(out.empty());
    for (const auto& id : out)
        EXPECT_TRUE(AllDigits(id));
    ASSERT_TRUE(wmi.ExecQuery(L"SELECT * FROM Win32_DiskDrive", L"SerialNumber", out));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(L"WINEHDISK", out.front());

    // A property the class lacks gives no texts; a query that does not parse fails.
    EXPECT_TRUE(wmi.ExecQuery(L"SELECT * FROM Win32_DiskDrive", L"NoSuchProperty", out));
    EXPECT_TRUE(out.empty());
    out = {L"stale"};
    EXPECT_FALSE(wmi.ExecQuery(L"this is not WQL", L"Name", out));
    EXPECT_TRUE(out.empty());
}

TEST(WmiQueryHelper, CopiesShareTheConnection) {
    auto original = std::make_unique<WmiQueryHelper>();
    ASSERT_TRUE(original->GetComValid());
    WmiQueryHelper copy(*original);
    WmiQueryHelper assigned;
    assigned = copy;
    original.reset();
    std::vector<std::wstring> out;
    EXPECT_TRUE(copy.ExecQuery(L"SELECT * FROM Win32_DiskDrive", L"SerialNumber", out));
    EXPECT_FALSE(out.empty());
    EXPECT_TRUE(assigned.ExecQuery(L"SELECT * FROM Win32_DiskDrive", L"SerialNumber", out));
    EXPECT_FALSE(out.empty());
}

TEST(WmiQueryHelper, VariantTexts) {
    std::wstring text = L"previous";
    VARIANT v;
    VariantInit(&v);
    lumora::WmiVariantToText(v, text);  // VT_EMPTY keeps the text
    EXPECT_EQ(L"previous", text);
    v.vt = VT_NULL;
    lumora::WmiVariantToText(v, text);
    EXPECT_EQ(L"previous", text);

    v.vt = VT_I4;
    v.lVal = -42;
    lumora::WmiVariantToText(v, text);
    EXPECT_EQ(L"-42", text);
    v.vt = VT_UI1;
    v.bVal = 200;
    lumora::WmiVariantToText(v, text);
    EXPECT_EQ(L"200", text);
    v.vt = VT_UI4;
    v.ulVal = 0xFFFFFFFFu;  // read as signed
    lumora::WmiVariantToText(v, text);
    EXPECT_EQ(L"-1", text);
    v.vt = VT_BOOL;
    v.boolVal = VARIANT_TRUE;
    lumora::WmiVariantToText(v, text);
    EXPECT_EQ(L"TRUE", text);
    v.boolVal = 1;  // only all bits set is true
    lumora::WmiVariantToText(v, text);
    EXPECT_EQ(L"FALSE", text);
    v.vt = VT_BSTR;
    v.bstrVal = nullptr;
    lumora::WmiVariantToText(v, text);
    EXPECT_EQ(L"", text);

    VARIANT list;
    VariantInit(&list);
    list.vt = VT_ARRAY | VT_I4;
    list.parray = SafeArrayCreateVector(VT_I4, 0, 3);
    for (LONG i = 0; i < 3; ++i) {
        LONG value = (i + 1) * 10;
        SafeArrayPutElement(list.parray, &i, &value);
    }
    lumora::WmiVariantToText(list, text);
    EXPECT_EQ(L"102030", text);
    VariantClear(&list);

    list.vt = VT_ARRAY | VT_BSTR;
    list.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
    const wchar_t* names[] = {L"first", L"second"};
    for (LONG i = 0; i < 2; ++i) {
        BSTR name = SysAllocString(names[i]);
        SafeArrayPutElement(list.parray, &i, name);
        SysFreeString(name);
    }
    lumora::WmiVariantToText(list, text);
    EXPECT_EQ(L"first", text);
    VariantClear(&list);
}

}  // namespace
