#include <lumora/QnOSHelper.h>

#include "CoreInternal.h"

#include <iphlpapi.h>
#include <winioctl.h>

#include <cstdio>
#include <ctime>
#include <cwchar>
#include <memory>
#include <new>

namespace {


// RtlGetVersion answers the true version; GetVersionExW answers what the program's manifest allows.
bool QueryOsVersion(OSVERSIONINFOEXW& info) {
    info = {};
    info.dwOSVersionInfoSize = sizeof info;
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
        const auto rtlGetVersion =
            reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
        if (rtlGetVersion && rtlGetVersion(&info) == 0) return true;
    }
    return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != FALSE;
}

std::wstring Format(const wchar_t* format, ...) {
    wchar_t buffer[64] = {};
    va_list args;
    va_start(args, format);
    std::vswprintf(buffer, 64, format, args);
    va_end(args);
    return buffer;
}

// The system's adapter list, or null (with the debugger line for the failing step when `report`).
std::unique_ptr<BYTE[]> ReadAdapterList(bool report) {
    ULONG size = 0;
    if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW) {
        if (report) OutputDebugStringW(L"获得网卡信息失败！");
        return nullptr;
    }
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size]());
    if (!block) {
        if (report) OutputDebugStringW(L"分配网卡信息内存失败");
        return nullptr;
    }
    if (GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(block.get()), &size) != NO_ERROR) {
        if (report) OutputDebugStringW(L"获得网卡信息失败！\n");
        return nullptr;
    }
    return block;
}

std::wstring MacText(const BYTE* address) {
    return Format(L"%02X%02X%02X%02X%02X%02X", address[0], address[1], address[2], address[3], address[4], address[5]);
}

const char* AdapterTypeName(UINT type) {
    switch (type) {
        case MIB_IF_TYPE_OTHER:
            return "OTHER";
        case MIB_IF_TYPE_ETHERNET:
            return "ETHERNET";
        case MIB_IF_TYPE_TOKENRING:
            return "TOKENRING";
        case MIB_IF_TYPE_FDDI:
            return "FDDI";
        case MIB_IF_TYPE_PPP:
            return "PPP";
        case MIB_IF_TYPE_LOOPBACK:
            return "LOOPBACK";
        case MIB_IF_TYPE_SLIP:
            return "SLIP";
        default:
            return "";
    }
}

// Writes a formatted line to the standard output in the ANSI code page.
void PrintLine(const wchar_t* format, DWORD code) {
    std::fputs(lumora::WideToAnsi(Format(format, code)).c_str(), stdout);
    std::fflush(stdout);
}

std::wstring TrimBlanks(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return {};
    const size_t last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

void QnOSHelper::GetOSInfo(tagOSEnvInfo& info) {
    info.osVersion = GetOSVersion();
    info.osBit = GetOSBit();
    info.ieVersion = GetIEVer();
    info.displayPixels = GetDisplayPixels();
}

std::wstring QnOSHelper::GetOSVersion() {
    OSVERSIONINFOEXW info;
    if (!QueryOsVersion(info)) return {};
    return Format(L"%d.%d", static_cast<int>(info.dwMajorVersion), static_cast<int>(info.dwMinorVersion));
}

std::wstring QnOSHelper::GetOSSpVer() {
    OSVERSIONINFOEXW info;
    if (!QueryOsVersion(info)) return {};
    return Format(L"%d.%d", static_cast<int>(info.wServicePackMajor), static_cast<int>(info.wServicePackMinor));
}

std::wstring QnOSHelper::GetOSBuildVer() {
    OSVERSIONINFOEXW info;
    if (!QueryOsVersion(info)) return {};
    return Format(L"%d", static_cast<int>(info.dwBuildNumber));
}

std::wstring QnOSHelper::GetOSBit() {
    SYSTEM_INFO info = {};
    GetNativeSystemInfo(&info);
    const WORD arch = info.wProcessorArchitecture;
    return arch == PROCESSOR_ARCHITECTURE_AMD64 || arch == PROCESSOR_ARCHITECTURE_IA64 ? L"64" : L"32";
}

std::wstring QnOSHelper::GetIEVer() {
    win32::unique_hkey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Internet Explorer", 0, KEY_READ, key.put()) !=
        ERROR_SUCCESS) {
        OutputDebugStringW(L"获取IE版本信息异常");
        return {};
    }
    wchar_t buffer[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH * sizeof(wchar_t);
    DWORD type = 0;
    const LONG result = RegQueryValueExW(key.get(), L"Version", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || size % sizeof(wchar_t) != 0)
        return L"查询IE版本信息异常";
    return buffer;
}

std::wstring QnOSHelper::GetDisplayPixels() {
    return Format(L"%d*%d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

std::wstring QnOSHelper::GetCpuInfo() {
    const wchar_t* const unknown = L"未知CPU类型";
    win32::unique_hkey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, KEY_READ,
                      key.put()) != ERROR_SUCCESS)
        return unknown;
    wchar_t buffer[MAX_PATH / 2 + 1] = {};
    DWORD size = MAX_PATH;  // bytes
    DWORD type = 0;
    if (RegQueryValueExW(key.get(), L"ProcessorNameString", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return unknown;
    return buffer;
}

std::wstring QnOSHelper::GetSysInstDate() {
    win32::unique_hkey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0, KEY_READ, key.put()) !=
        ERROR_SUCCESS) {
        OutputDebugStringW(L"打开注册表异常！");
        return {};
    }
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    if (RegQueryValueExW(key.get(), L"InstallDate", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return L"查询安装日期异常！";
    return std::to_wstring(value);
}

std::wstring QnOSHelper::GetCurrTime(const wchar_t* format) {
    const time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (!local) return {};
    wchar_t buffer[MAX_PATH] = {};
    // A result that does not fit is refused. Some C libraries then fill the whole buffer without a
    // terminator and report its size instead of 0, so the count is checked as well.
    const size_t length = std::wcsftime(buffer, MAX_PATH, format ? format : L"%Y-%m-%d %H:%M:%S", local);
    if (length == 0 || length >= MAX_PATH) return {};
    return std::wstring(buffer, length);
}

std::wstring QnOSHelper::GetUnixTimeStamp() {
    // File times count 100-nanosecond units since 1601-01-01; this is the file time of 1970-01-01.
    constexpr unsigned long long kUnixEpoch = 116444736000000000ULL;
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return std::to_wstring((ticks - kUnixEpoch) / 10000000ULL);
}

std::wstring QnOSHelper::GetMacAddress() {
    const std::unique_ptr<BYTE[]> list = ReadAdapterList(true);
    if (!list) return {};
    const auto* first = reinterpret_cast<const IP_ADAPTER_INFO*>(list.get());
    return MacText(first->Address);
}

int QnOSHelper::GetNetworkAdapterInfo(std::vector<_NetworkAdapterInfo>& adapters) {
    const std::unique_ptr<BYTE[]> list = ReadAdapterList(false);
    if (!list) return 0;
    for (auto* adapter = reinterpret_cast<const IP_ADAPTER_INFO*>(list.get()); adapter; adapter = adapter->Next) {
        _NetworkAdapterInfo info;
        info.adapterName = adapter->AdapterName;
        info.description = adapter->Description;
        info.type = AdapterTypeName(adapter->Type);
        info.mac = MacText(adapter->Address);
        for (const IP_ADDR_STRING* ip = &adapter->IpAddressList; ip; ip = ip->Next)
            info.addresses.push_back({ip->IpAddress.String, ip->IpMask.String, adapter->GatewayList.IpAddress.String});
        adapters.push_back(std::move(info));
    }
    return 1;
}

int QnOSHelper::GetDiskPartition(std::vector<std::wstring>& roots) {
    const DWORD length = GetLogicalDriveStringsW(0, nullptr);
    if (length == 0) return 0;
    std::wstring buffer(length + 1, L'\0');
    const DWORD written = GetLogicalDriveStringsW(length, &buffer[0]);
    if (written == 0 || written > length) return 0;
    // "C:\<0>D:\<0><0>"
    for (const wchar_t* root = buffer.c_str(); *root; root += wcslen(root) + 1)
        roots.push_back(root);
    return 1;
}

int QnOSHelper::GetDriversInfo(std::vector<_DriverInfo>& drives) {
    constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
    std::vector<std::wstring> roots;
    GetDiskPartition(roots);
    for (const std::wstring& root : roots) {
        _DriverInfo info;
        info.root = root;
        // A drive whose queries fail (no medium) keeps zero sizes, serial 0 and no file system name.
        ULARGE_INTEGER available = {}, total = {}, free = {};
        if (GetDiskFreeSpaceExW(root.c_str(), &available, &total, &free)) {
            info.totalGB = static_cast<double>(total.QuadPart) / kGiB;
            info.freeToCallerGB = static_cast<double>(available.QuadPart) / kGiB;
            info.totalFreeGB = static_cast<double>(free.QuadPart) / kGiB;
        }
        wchar_t fileSystem[MAX_PATH + 1] = {};
        DWORD serial = 0;
        if (GetVolumeInformationW(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, fileSystem, MAX_PATH)) {
            info.serial = serial;
            info.fileSystem = fileSystem;
        }
        drives.push_back(std::move(info));
    }
    return 1;
}

int QnOSHelper::GetMemSize(uint64_t& totalMB, uint64_t& availableMB) {
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return 0;
    totalMB = status.ullTotalPhys >> 20;
    availableMB = status.ullAvailPhys >> 20;
    return 1;
}

std::wstring QnOSHelper::GetDiskSerial() {
    // SMART_RCV_DRIVE_DATA with ATA IDENTIFY DEVICE; the identify data follows the 16-byte output header.
    constexpr DWORD kSmartReceiveDriveData = 0x7C088;
    constexpr BYTE kIdentifyDevice = 0xEC;
    constexpr size_t kInputSize = 32;
    constexpr size_t kOutputSize = 528;
    constexpr size_t kSerialOffset = 36;  // identify words 10 to 19
    constexpr size_t kSerialSize = 20;

    win32::unique_handle drive(CreateFileW(L"\\\\.\\PhysicalDrive0", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!drive) {
        PrintLine(L"打开磁盘设备失败,代码:0x%08X.\n", GetLastError());
        return {};
    }
    SENDCMDINPARAMS input = {};
    static_assert(sizeof(SENDCMDINPARAMS) >= kInputSize, "SENDCMDINPARAMS holds the 32-byte request");
    input.irDriveRegs.bCommandReg = kIdentifyDevice;
    BYTE output[kOutputSize] = {};
    DWORD returned = 0;
    if (!DeviceIoControl(drive.get(), kSmartReceiveDriveData, &input, kInputSize, output, kOutputSize, &returned,
                         nullptr)) {
        PrintLine(L"发送IO命令失败,代码:0x%08X.\n", GetLastError());
        return {};
    }
    drive.reset();

    // ATA strings hold two characters per 16-bit word, the first in the high byte.
    char serial[kSerialSize + 1] = {};
    for (size_t i = 0; i < kSerialSize; i += 2) {
        serial[i] = static_cast<char>(output[kSerialOffset + i + 1]);
        serial[i + 1] = static_cast<char>(output[kSerialOffset + i]);
    }
    return TrimBlanks(lumora::AnsiToWide(serial, CP_THREAD_ACP));
}
