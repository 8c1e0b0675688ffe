// MatchString: "*" any run, "?" one character or none, everything else exactly.
#include <gtest/gtest.h>

#include <string>

#include "core/duObjectImpl.h"

namespace {

// Each row is one call. The first three rows show that "?" may take nothing or one character but
// not two: L"a?c" matches L"ac" and L"abc" and fails on L"abbc".
TEST(MatchStringTest, PatternTable) {
    struct Case {
        const wchar_t* pattern;
        const wchar_t* text;
        BOOL expected;
    };
    const Case cases[] = {
        {L"a?c", L"ac", TRUE},
        {L"a?c", L"abc", TRUE},
        {L"a?c", L"abbc", FALSE},
        {L"*", L"", TRUE},
        {L"", L"", TRUE},
        {L"", L"x", FALSE},
        {L"x", L"", FALSE},
        {L"A*", L"abc", FALSE},  // case-sensitive
        {L"a*", L"abc", TRUE},
        {L"*c", L"abc", TRUE},
        {L"*b*", L"abc", TRUE},
        {L"*d*", L"abc", FALSE},
        {L"a*c", L"ac", TRUE},
        {L"a*?c", L"ac", TRUE},  // a run of wildcards after a star acts as one star
        {L"a?*?c", L"abbbc", TRUE},
        {L"??", L"", TRUE},
        {L"??", L"abc", FALSE},
        {L"???", L"abc", TRUE},
        {L"*.png", L"skin\\back.png", TRUE},
        {L"*.png", L"skin\\back.png.bak", FALSE},
        {L"btn_*_?", L"btn_ok_1", TRUE},
        {L"btn_*_?", L"btn_ok_", TRUE},
        {L"btn_*_?", L"btn_ok", FALSE},
        {L"\x4E0B*", L"\x4E0B\x8F7D", TRUE},
        {L"ab", L"abc", FALSE},
        {L"abc", L"ab", FALSE},
    };
    for (const Case& c : cases) {
        // All rows fail at this same statement, so the pattern and text in the message are what
        // tells them apart.
        EXPECT_EQ(MatchString(c.pattern, c.text), c.expected) << testing::PrintToString(std::wstring(c.pattern))
                                                              << " vs " << testing::PrintToString(std::wstring(c.text));
    }
}

// Null is not treated as empty text: L"*" matches L"" in the table above, but not null here.
TEST(MatchStringTest, NullGivesNoMatch) {
    EXPECT_FALSE(MatchString(nullptr, L"x"));
    EXPECT_FALSE(MatchString(L"*", nullptr));
    EXPECT_FALSE(MatchString(nullptr, nullptr));
}

TEST(MatchStringTest, LongTextsAndManyWildcards) {
    // The text has no "b", so the match must fail. A matcher that tries both choices for each "?"
    // by plain recursion would need exponential time to find that out.
    const std::wstring text(5000, L'a');
    const std::wstring pattern = std::wstring(60, L'?') + L"*" + std::wstring(60, L'?') + L"b";
    EXPECT_FALSE(MatchString(pattern.c_str(), text.c_str()));
    // With the last letter changed to "a", the question marks take at most 120 characters and the
    // "a" one, which leaves the star at least 4879 of the 5000.
    EXPECT_TRUE(MatchString((pattern.substr(0, pattern.size() - 1) + L"a").c_str(), text.c_str()));
}

}  // namespace
