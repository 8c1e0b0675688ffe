// The updater's command line: plain arguments and switches ("--name=value", "-name=value",
// "/name=value"; "--" ends the switches). One process-wide parser, made from the process's command
// line at start-up and kept until exit.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CommandLine {
public:
    // Drops the process-wide parser, if any.
    static void Reset();
    // Makes the process-wide parser from GetCommandLineW(); false, changing nothing, when one exists.
    static bool Init();
    // The process-wide parser; null before Init.
    static CommandLine* ForCurrentProcess();

    // Parses a whole command line as CommandLineToArgvW would split it (the first item is the
    // program). Init uses it with the process's command line; tests use it directly.
    explicit CommandLine(const std::wstring& commandLine);

    // `name` without prefix, any letter case (ASCII letters are lowered as the stored keys are).
    bool HasSwitch(const std::string& name) const;
    // The value stored under `name`; empty when the switch is absent.
    std::wstring GetSwitchValue(const std::string& name) const;

    // The program, then every item that is not a switch, in command-line order.
    const std::vector<std::wstring>& GetArgs() const { return args_; }
    // Keys are lowered and without prefix; a later switch with the same key replaced the earlier one.
    const std::map<std::string, std::wstring>& GetSwitches() const { return switches_; }

private:
    void AppendSwitch(const std::wstring& name, const std::wstring& value);

    std::vector<std::wstring> args_;
    std::map<std::string, std::wstring> switches_;

    static std::unique_ptr<CommandLine> current_;
};

// The host window named by the value of the `hwnd` switch: hexadecimal unless the text begins with
// the digit 0 (then as written: "0x..." hexadecimal, otherwise decimal); text that cannot be read
// gives null. Only the low 32 bits of the number count.
HWND HostWindowFromSwitch(const std::wstring& value);
