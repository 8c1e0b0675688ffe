// Facts about the machine as display texts, and WMI queries on "root\cimv2".
#pragma once

#include <lumora/LumoraCoreExport.h>

#include <cstdint>
#include <string>
#include <vector>

struct IWbemLocator;
struct IWbemServices;
struct IWbemClassObject;
struct tagVARIANT;

// The system texts that the web requests carry.
struct tagOSEnvInfo {
    std::wstring osVersion;      // GetOSVersion
    std::wstring osBit;          // GetOSBit
    std::wstring ieVersion;      // GetIEVer
    std::wstring displayPixels;  // GetDisplayPixels
};

// One logical drive. Sizes are byte counts divided by 2^30. A drive whose queries fail (an empty
// removable drive, for example) reports zero sizes, serial 0 and an empty file system name.
struct _DriverInfo {
    std::wstring root;  // for example C:\ .
    uint32_t serial = 0;
    std::wstring fileSystem;
    double totalGB = 0;
    double freeToCallerGB = 0;
    double totalFreeGB = 0;
};

struct IpAddrInfo {
    std::string ip;
    std::string mask;
    std::string gateway;  // the adapter's first gateway
};

// One network adapter.
struct _NetworkAdapterInfo {
    std::string adapterName;
    std::string description;
    std::string type;  // "ETHERNET", "LOOPBACK", ...; empty for types without a name
    std::wstring mac;  // twelve upper-case hexadecimal digits
    std::vector<IpAddrInfo> addresses;
};

class LUMORACORE_API QnOSHelper {
public:
    static void GetOSInfo(tagOSEnvInfo& info);
    static std::wstring GetOSVersion();   // "6.1"; empty when the query fails
    static std::wstring GetOSSpVer();     // "1.0"; empty when the query fails
    static std::wstring GetOSBuildVer();  // "7601"; empty when the query fails
    static std::wstring GetOSBit();       // "64" on an x64 or Itanium processor, else "32"
    static std::wstring GetIEVer();
    static std::wstring GetDisplayPixels();  // "1920*1080"
    static std::wstring GetCpuInfo();
    static std::wstring GetSysInstDate();  // seconds since 1970 as decimal text
    // The local time; format null means "%Y-%m-%d %H:%M:%S". Empty when the result would not fit
    // 259 characters.
    static std::wstring GetCurrTime(const wchar_t* format = nullptr);
    static std::wstring GetUnixTimeStamp();
    static std::wstring GetMacAddress();  // first adapter, twelve upper-case hexadecimal digits
    static int GetNetworkAdapterInfo(std::vector<_NetworkAdapterInfo>& adapters);
    static int GetDiskPartition(std::vector<std::wstring>& roots);
    static int GetDriversInfo(std::vector<_DriverInfo>& drives);
    static int GetMemSize(uint64_t& totalMB, uint64_t& availableMB);
    static std::wstring GetDiskSerial();  // physical drive 0; needs administrator rights
};

// A WQL query runner on the local namespace "root\cimv2". Initialises COM on the constructing thread;
// use and destroy it on that thread. Copies share the connection.
class LUMORACORE_API WmiQueryHelper {
public:
    WmiQueryHelper();
    WmiQueryHelper(const WmiQueryHelper& other);
    WmiQueryHelper& operator=(const WmiQueryHelper& other);
    virtual ~WmiQueryHelper();

    // Runs the query and appends the named property of every result as text to out (emptied first).
    // False when the connection is not valid or the query fails.
    bool ExecQuery(const std::wstring& query, const std::wstring& property, std::vector<std::wstring>& out);

    bool GetComValid() const { return comValid; }

private:
    bool SetComSecurity();
    bool CreateComInstance();
    bool ConnectComServer();
    void ProcessWbemClassObject(IWbemClassObject* object, const std::wstring& property, std::wstring& text,
                                std::vector<std::wstring>& out);
    static void VariantToString(const tagVARIANT& value, std::wstring& text);
    void DataInit();
    void DataUnInit();
    void SetComValid(bool valid) { comValid = valid; }

    bool comValid;
    IWbemLocator* locator;
    IWbemServices* services;
    bool comInitialized;  // this object initialised COM on its thread and undoes it when destroyed
};
