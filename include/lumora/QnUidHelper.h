// A stable machine code for this installation and the identify code derived from it, kept in the
// product's registry key HKEY_CURRENT_USER\SOFTWARE\Lumora (values mid, aut, mcn, pmid).
#pragma once

#include <lumora/LumoraCoreExport.h>

#include <string>

class LUMORACORE_API QnUidHelper {
public:
    // The machine code to use: the fresh one, unless the stored code has already been replaced five
    // times, in which case the stored one stays.
    static std::wstring GetMechineCode();
    // The stored identify code (value aut); empty before the first GetMechineCode.
    static std::wstring GetIdentifyCode();
    // The code displaced by the last replacement (value pmid); stores and returns "0" when none.
    static std::wstring GetPreMid();
    // How many times the code was replaced (value mcn); stores "0" and returns 0 when none.
    static int GetMcn();

    // Writes a text value into the product's key; 1 written, 0 failed.
    static int RegKey(const std::wstring& name, const std::wstring& value);
    // A text value of the product's key; empty when it cannot be read.
    static std::wstring ReadKey(const std::wstring& name);

private:
    static std::wstring CreateMachineCode();
    static std::wstring CreateIdentifyCode(const std::wstring& machineCode);
    static int RegMidKey(const std::wstring& code);
    static std::wstring ReadMidKey();
    static int RegIdentifyCode(const std::wstring& code);
    static std::wstring ReadIdentifyCode();
};
