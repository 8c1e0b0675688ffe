// The INI reader that reads the unscrambled version.dat.
#include "IniReader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

using lumora::IniReader;

// One row of the table. The text is a std::string and not a character pointer so that a row can
// hold a zero byte and still reach the reader at its full length.
struct LookupCase {
    const char* what;
    std::string text;
    const char* section;
    const char* name;
    std::string expected;  // "<default>" when the lookup must miss
};

// GoogleTest finds this overload through the argument's namespace and uses it to name a failing
// parameter; without it the message would show the raw bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.what;
}

class IniLookup : public ::testing::TestWithParam<LookupCase> {};

// The default passed to Get is a marker that no row's text contains, so a miss cannot be confused
// with an entry that exists but is empty: "a=" must give "", a missing entry "<default>".
TEST_P(IniLookup, FindsTheValue) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(c.expected, IniReader(c.text).Get(c.section, c.name, "<default>")) << c.what;
}

// Must stay longer than kMaxLine - 3, or the row that uses it would expect more characters than
// the value has.
const std::string kLongValue(250, 'x');

// GoogleTest allows only letters, digits and underscores in these names and needs each to be
// unique: "CRLF lines" becomes "CRLF_lines". Two rows whose descriptions differ only in
// punctuation would collide.
std::string CaseName(const ::testing::TestParamInfo<LookupCase>& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// A semicolon starts a comment within a value only after a blank: "b ; note" gives "b", while
// "b;c" stays whole. Continuation lines and repeated entries are both joined with a line feed. The
// zero-byte row passes its length, 13, because a plain literal would end at the zero and never
// offer "b=2" to the reader.
INSTANTIATE_TEST_SUITE_P(
    Table, IniLookup,
    ::testing::Values(LookupCase{"plain", "[lumora]\nversion=1.2.3.4\ncode=77\n", "lumora", "code", "77"},
                      LookupCase{"names ignore case", "[LUMORA]\nVersion=1.2\n", "lumora", "VERSION", "1.2"},
                      LookupCase{"colon separator", "[s]\nname : value\n", "s", "name", "value"},
                      LookupCase{"first separator wins", "[s]\na:b=c\n", "s", "a", "b=c"},
                      LookupCase{"blanks trimmed", "[s]\n \t name \t =  two words  \n", "s", "name", "two words"},
                      LookupCase{"CRLF lines", "[s]\r\na=1\r\nb=2\r\n", "s", "b", "2"},
                      LookupCase{"CR lines", "[s]\ra=1\rb=2\r", "s", "b", "2"},
                      LookupCase{"no final line end", "[s]\na=1", "s", "a", "1"},
                      LookupCase{"UTF-8 byte-order mark", "\xEF\xBB\xBF[s]\na=1\n", "s", "a", "1"},
                      LookupCase{"comment lines", "[s]\n;a=1\n#a=2\n  ; a=3\na=4\n", "s", "a", "4"},
                      LookupCase{"comment after a blank", "[s]\na = b ; note\n", "s", "a", "b"},
                      LookupCase{"semicolon inside a value", "[s]\na = b;c\n", "s", "a", "b;c"},
                      LookupCase{"comment right after the separator", "[s]\na = ;x\n", "s", "a", ""},
                      LookupCase{"empty value", "[s]\na=\n", "s", "a", ""},
                      LookupCase{"entry before any section", "a=1\n[s]\n", "", "a", "1"},
                      LookupCase{"continuation line", "[s]\na = one\n  two\n", "s", "a", "one\ntwo"},
                      LookupCase{"continuation after a blank line", "[s]\na = one\n\n  two\n", "s", "a", "one\ntwo"},
                      LookupCase{"repeated entry joined", "[s]\na=1\na=2\n", "s", "a", "1\n2"},
                      LookupCase{"new section ends a continuation", "[s]\na=1\n[t]\n  b=2\n", "t", "b", "2"},
                      LookupCase{"section name kept as written", "[ s ]\na=1\n", "s", "a", "<default>"},
                      LookupCase{"bad line does not stop parsing", "[s]\nnonsense\na=1\n", "s", "a", "1"},
                      LookupCase{"missing section", "[s]\na=1\n", "t", "a", "<default>"},
                      LookupCase{"missing entry", "[s]\na=1\n", "s", "b", "<default>"},
                      LookupCase{"text ends at a zero byte", std::string("[s]\na=1\0\nb=2\n", 13), "s", "b",
                                 "<default>"},
                      // A line is read in pieces of kMaxLine - 1 bytes: the value keeps what fits after "a=".
                      LookupCase{"long line cut into pieces", "[s]\na=" + kLongValue + "\n", "s", "a",
                                 std::string(IniReader::kMaxLine - 3, 'x')}),
    CaseName);

// Lines count from 1, and 0 means that none was bad. The two failing texts hold the same kinds of
// bad line in opposite order, so the result must be the earliest one, whichever its kind.
TEST(IniReader, ReportsTheFirstBadLine) {
    EXPECT_EQ(0, IniReader("[s]\na=1\n").ParseError());
    EXPECT_EQ(3, IniReader("[s]\na=1\nnonsense\n[broken\n").ParseError());
    EXPECT_EQ(2, IniReader("[s]\n[broken\nnonsense\n").ParseError());
}

TEST(IniReader, SurvivesArbitraryBytes) {
    std::string garbage;
    unsigned seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        // Unsigned arithmetic wraps by definition, and the seed is fixed, so the bytes are the
        // same on each run and a failure can be repeated.
        seed = seed * 1103515245u + 12345u;
        garbage.push_back(static_cast<char>(seed >> 16));
    }
    const IniReader reader(garbage);
    EXPECT_EQ("none", reader.Get("lumora", "version", "none"));
}

}  // namespace
