// What counts as crash data: any file anywhere below the crash folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CrashReport.h"
#include "ReporterTestSupport.h"

namespace {

using namespace reporter_test;

struct CrashDataCase {
    const char* name;
    std::vector<std::wstring> folders;  // created below the tested folder
    std::vector<std::wstring> files;    // created below the tested folder
    bool trailingBackslash;             // the folder is named with a trailing backslash
    bool expected;
};

TEST(CrashData, AnyFileBelowTheFolderCounts) {
    const std::vector<CrashDataCase> cases = {
        {"empty folder", {}, {}, false, false},
        {"only empty sub-folders", {L"a", L"a\\b", L"c"}, {}, false, false},
        {"the dump itself", {}, {L"MyDump.dmp"}, false, true},
        {"a file two folders down, no dump", {L"a", L"a\\b"}, {L"a\\b\\old.dmp"}, false, true},
        {"a file after an empty sub-folder", {L"a"}, {L"z.txt"}, false, true},
        {"named with a trailing backslash", {}, {L"MyDump.dmp"}, true, true},
    };
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"crash data test " + std::to_wstring(GetCurrentProcessId());
    for (const CrashDataCase& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteTree(root);
        ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
        for (const std::wstring& folder : c.folders)
            ASSERT_TRUE(CreateDirectoryW((root + L"\\" + folder).c_str(), nullptr));
        for (const std::wstring& file : c.files)
            ASSERT_TRUE(WriteFileBytes(root + L"\\" + file, "MDMP"));
        EXPECT_EQ(c.expected, bugreport::HasCrashData(c.trailingBackslash ? root + L"\\" : root));
    }
    DeleteTree(root);
}

TEST(CrashData, NothingToListIsNoCrashData) {
    // A missing folder cannot be listed; an empty name must not fall back to the drive's root.
    EXPECT_FALSE(bugreport::HasCrashData(L"C:\\no such folder\\Lumora\\Crash"));
    EXPECT_FALSE(bugreport::HasCrashData(L""));
}

}  // namespace
