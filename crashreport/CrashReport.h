// The crash reporter's work outside the dialog: finding crash data, sending the report with the
// dump, and starting the player again.
#pragma once

#include <string>

namespace bugreport {

// Texts of the reporter (shown to users or written to the debugger output).
extern const wchar_t kReportCaption[];      // caption of the dialog and of the message box
extern const wchar_t kNoCrashDataText[];    // message box when there is nothing to send
extern const wchar_t kSendSucceededText[];  // debugger output after an accepted report
extern const wchar_t kSendFailedText[];     // debugger output after a failed send
extern const wchar_t kDumpFileName[];       // the player's minidump in the crash folder
extern const wchar_t kPlayerFileName[];     // the player's executable beside the reporter

// True when at least one file lies in folder or in any folder below it (folders themselves do not
// count). An empty path, a missing folder and a folder that cannot be listed hold no crash data.
bool HasCrashData(const std::wstring& folder);

// The dump the player writes after a crash: the crash folder + "\MyDump.dmp".
std::wstring CrashDumpPath();

enum class SendOutcome {
    kNoCrashData,  // nothing found in the crash folder: the message box was shown, nothing sent
    kSent,         // the service accepted the report
    kFailed,       // the send failed or the dump could not be read
};

// Sends a crash report (silent mode and the dialog's OK button). Without crash data it shows the
// message box "未检测到错误信息" and sends nothing. Otherwise it sends the machine code, the texts,
// the installed, system and browser versions and the dump, then deletes the dump whatever the
// outcome, and writes the outcome to the debugger output.
SendOutcome SendCrashReport(const std::wstring& description, const std::wstring& contact);

// The player's executable: the folder of this program + "\Lumora.exe".
std::wstring PlayerPath();

// Starts the player as a new process without arguments. False when it could not be started.
bool StartPlayer();

}  // namespace bugreport
