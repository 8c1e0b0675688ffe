// The player runs with the Chinese ANSI code page, and every text that LumoraCore sends, stores or
// hashes in "ANSI" goes through it. The suite runs in a Chinese-locale Wine session so that those
// paths produce what the product produces; this check fails at once when the session is not set up
// that way (scripts/lib.sh sets LANG=zh_CN.UTF-8, which needs the zh_CN.UTF-8 locale installed).
#include <gtest/gtest.h>
#include <windows.h>

#include "CoreInternal.h"

namespace {

TEST(TestSession, RunsWithTheProductsChineseCodePage) {
    EXPECT_EQ(936u, GetACP());
    EXPECT_EQ(936u, GetOEMCP());
    // "中文" in GBK, both ways.
    EXPECT_EQ("\xd6\xd0\xce\xc4", lumora::WideToAnsi(L"\u4e2d\u6587"));
    EXPECT_EQ(L"\u4e2d\u6587", lumora::AnsiToWide("\xd6\xd0\xce\xc4"));
}

TEST(TestSession, FileNamesOutsideTheCodePageWork) {
    // Wine maps file names through the Linux locale's character set: without the locale installed it
    // falls back to ASCII and names like these cannot be created.
    wchar_t temp[MAX_PATH];
    ASSERT_NE(0u, GetTempPathW(MAX_PATH, temp));
    const std::wstring name = std::wstring(temp) + L"\u4e2d\u0e01\u00e9-code-page-test";
    RemoveDirectoryW(name.c_str());
    ASSERT_TRUE(CreateDirectoryW(name.c_str(), nullptr));
    EXPECT_TRUE(RemoveDirectoryW(name.c_str()));
}

}  // namespace
