// The one reader of decimal integers (common/text/ParseInt.h) that skin attributes, settings and
// version records go through.
#include <text/ParseInt.h>

#include <gtest/gtest.h>

#include <climits>
#include <cwchar>
#include <ostream>
#include <string>

namespace {

struct IntCase {
    const wchar_t* text;
    int value;
    bool found;
    size_t consumed;  // characters up to the end of the number
};

std::ostream& operator<<(std::ostream& out, const IntCase& c) {
    // Blanks spelled out, so that each case's name stays on one line.
    std::string shown;
    for (const wchar_t* p = c.text; *p; ++p) {
        if (*p == L'\t') shown += "\\t";
        else if (*p == L'\r') shown += "\\r";
        else if (*p == L'\n') shown += "\\n";
        else shown += *p >= 0x20 && *p < 0x7F ? static_cast<char>(*p) : '?';
    }
    return out << '"' << shown << '"';
}

class ReadLeadingInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(ReadLeadingInt, ReadsTheLeadingDecimalNumber) {
    const IntCase& c = GetParam();
    const parse::LeadingInt result = parse::ReadLeadingInt(c.text);
    EXPECT_EQ(c.value, result.value);
    EXPECT_EQ(c.found, result.found);
    EXPECT_EQ(c.text + c.consumed, result.end);
    EXPECT_EQ(c.value, parse::ParseInt(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLeadingInt,
    ::testing::Values(
        IntCase{L"42", 42, true, 2},
        IntCase{L"0", 0, true, 1},
        IntCase{L"  \t\r\n42", 42, true, 7},  // leading blanks of every kind are skipped
        IntCase{L"-7", -7, true, 2},
        IntCase{L"+8", 8, true, 2},
        IntCase{L"12px", 12, true, 2},  // trailing junk ends the number
        IntCase{L"1.5", 1, true, 1},
        IntCase{L"3,4", 3, true, 1},
        IntCase{L"007", 7, true, 3},  // no octal
        IntCase{L"0x1A", 0, true, 1},  // no hexadecimal: "0", then junk
        // wcstol also knows blanks and digits beyond ASCII: an ideographic space, full-width digits.
        IntCase{L"\u3000\uFF11\uFF12px", 12, true, 3},
        IntCase{L"", 0, false, 0},
        IntCase{L"   ", 0, false, 0},
        IntCase{L"px", 0, false, 0},
        IntCase{L"center", 0, false, 0},
        IntCase{L"-", 0, false, 0},
        IntCase{L"- 5", 0, false, 0},  // the sign belongs to the digits right after it
        IntCase{L"+-5", 0, false, 0},
        IntCase{L"2147483647", INT_MAX, true, 10},
        IntCase{L"-2147483648", INT_MIN, true, 11},
        IntCase{L"2147483648", INT_MAX, true, 10},  // beyond the range: held at the limit
        IntCase{L"-2147483649", INT_MIN, true, 11},
        IntCase{L"99999999999999999999999", INT_MAX, true, 23},
        IntCase{L"-99999999999999999999999x", INT_MIN, true, 24}));

TEST(ReadLeadingInt, NullTextIsNoNumber) {
    const parse::LeadingInt result = parse::ReadLeadingInt(nullptr);
    EXPECT_FALSE(result.found);
    EXPECT_EQ(0, result.value);
    EXPECT_EQ(nullptr, result.end);
}

TEST(ReadLeadingInt, LeavesErrnoAsItWas) {
    errno = 0;
    (void)parse::ReadLeadingInt(L"99999999999999999999");
    EXPECT_EQ(0, errno);
}

}  // namespace
