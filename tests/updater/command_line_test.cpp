// The updater's command-line parser and the reading of the host window handle.
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Switches = std::map<std::string, std::wstring>;
using Args = std::vector<std::wstring>;

// One command line with the exact result expected from parsing it. Switch names are the lower-case
// map keys, while values keep their case. The program name counts as the first argument, so args
// is empty only when the line itself is empty or blank.
struct ParseCase {
    const char* what;
    std::wstring commandLine;
    Switches switches;
    Args args;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. A failing case then prints its description instead of raw bytes.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.what;
}

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

// Both containers are compared whole, so an unexpected extra switch or argument fails a case just
// as a missing one does. The order of the arguments counts too.
TEST_P(CommandLineParse, SplitsSwitchesAndArguments) {
    const ParseCase& c = GetParam();
    const CommandLine parsed(c.commandLine);
    EXPECT_EQ(c.switches, parsed.GetSwitches());
    EXPECT_EQ(c.args, parsed.GetArgs());
}

// The first bare -- ends switch parsing but is itself kept as an argument. Only one prefix is
// removed: ---x=1 loses its first two dashes and leaves the name -x. Cases are named by index
// because the descriptions contain blanks and punctuation, which GoogleTest does not accept in
// test names; a case inserted in the middle therefore renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Rules, CommandLineParse,
    ::testing::Values(
        ParseCase{"windowed host and target",
                  L"u.exe --link=X --hwnd=1a2b --target=C:\\t\\b.exe",
                  {{"link", L"X"}, {"hwnd", L"1a2b"}, {"target", L"C:\\t\\b.exe"}},
                  {L"u.exe"}},
        ParseCase{"names ignore case, / and - are prefixes",
                  L"u.exe /LINK=X -HWND=0x10",
                  {{"link", L"X"}, {"hwnd", L"0x10"}},
                  {L"u.exe"}},
        ParseCase{
            "a later switch replaces an earlier one", L"u.exe --target=a --target=b", {{"target", L"b"}}, {L"u.exe"}},
        ParseCase{"only the first = separates", L"u.exe --link=a=b", {{"link", L"a=b"}}, {L"u.exe"}},
        ParseCase{
            "after the terminator switches are arguments", L"u.exe -- --silent", {}, {L"u.exe", L"--", L"--silent"}},
        ParseCase{"a switch without value", L"u.exe --silent", {{"silent", L""}}, {L"u.exe"}},
        ParseCase{"any value still makes the switch present", L"u.exe --silent=no", {{"silent", L"no"}}, {L"u.exe"}},
        ParseCase{"a lone prefix is an argument", L"u.exe - / --", {}, {L"u.exe", L"-", L"/", L"--"}},
        ParseCase{"blanks around a quoted item are ignored",
                  L"u.exe \"   --hwnd=10  \" \"  plain \"",
                  {{"hwnd", L"10"}},
                  {L"u.exe", L"plain"}},
        ParseCase{"quotes keep blanks inside a value",
                  L"u.exe \"--target=C:\\a b\\c.exe\"",
                  {{"target", L"C:\\a b\\c.exe"}},
                  {L"u.exe"}},
        ParseCase{
            "plain items keep their order", L"u.exe one --link=x two", {{"link", L"x"}}, {L"u.exe", L"one", L"two"}},
        ParseCase{"an empty value", L"u.exe --hwnd=", {{"hwnd", L""}}, {L"u.exe"}},
        ParseCase{"a longer prefix is cut once", L"u.exe ---x=1", {{"-x", L"1"}}, {L"u.exe"}},
        ParseCase{"only blanks: nothing at all", L"  \t ", {}, {}},
        ParseCase{"an empty line: nothing at all", L"", {}, {}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return "Case" + std::to_string(info.index); });

TEST(CommandLine, LookupsLowerTheNameAndMissingSwitchesAreEmpty) {
    const CommandLine parsed(L"u.exe --Link=http://h/x --SILENT");
    EXPECT_TRUE(parsed.HasSwitch("link"));
    EXPECT_TRUE(parsed.HasSwitch("LINK"));
    EXPECT_EQ(L"http://h/x", parsed.GetSwitchValue("LiNk"));
    EXPECT_TRUE(parsed.HasSwitch("silent"));
    EXPECT_FALSE(parsed.HasSwitch("hwnd"));
    // A missing switch reads the same as one given without a value, so only HasSwitch can tell the
    // two apart.
    EXPECT_EQ(L"", parsed.GetSwitchValue("hwnd"));
}

TEST(CommandLine, TheProcessWideParserIsMadeOnce) {
    // The parser is shared by the whole process, so the test clears whatever may be left over
    // before it expects null.
    CommandLine::Reset();
    EXPECT_EQ(nullptr, CommandLine::ForCurrentProcess());
    ASSERT_TRUE(CommandLine::Init());
    const CommandLine* first = CommandLine::ForCurrentProcess();
    ASSERT_NE(nullptr, first);
    // A second Init reports false and keeps the existing object, so pointers already handed out
    // stay the current ones.
    EXPECT_FALSE(CommandLine::Init());
    EXPECT_EQ(first, CommandLine::ForCurrentProcess());
    ASSERT_FALSE(first->GetArgs().empty());  // the test program itself
    CommandLine::Reset();
    EXPECT_EQ(nullptr, CommandLine::ForCurrentProcess());
}

struct HandleCase {
    std::wstring value;
    ULONG_PTR handle;
};

void PrintTo(const HandleCase& c, std::ostream* out) {
    *out << std::string(c.value.begin(), c.value.end());
}

class HostWindowValue : public ::testing::TestWithParam<HandleCase> {};

TEST_P(HostWindowValue, IsReadAsTheHostProgramWritesIt) {
    EXPECT_EQ(GetParam().handle, reinterpret_cast<ULONG_PTR>(HostWindowFromSwitch(GetParam().value)))
        << std::string(GetParam().value.begin(), GetParam().value.end());
}

// Digits are read as hexadecimal with or without 0x, but a leading 0 without x means decimal: 6699
// gives 0x6699, 06699 gives 6699. Text that is no number gives 0. Of 123456789a only the low 32
// bits remain, 0x3456789A.
INSTANTIATE_TEST_SUITE_P(Formats, HostWindowValue,
                         ::testing::Values(HandleCase{L"1a2b", 0x1A2B}, HandleCase{L"0x1a2b", 0x1A2B},
                                           HandleCase{L"0X1A2B", 0x1A2B}, HandleCase{L"6699", 0x6699},
                                           HandleCase{L"06699", 6699}, HandleCase{L"zz", 0}, HandleCase{L"0zz", 0},
                                           HandleCase{L"123456789a", 0x3456789A}),
                         [](const ::testing::TestParamInfo<HandleCase>& info) {
                             // The value itself becomes the test name, so each new value must be
                             // unique and made of ASCII letters, digits or underscores.
                             return std::string(info.param.value.begin(), info.param.value.end());
                         });

}  // namespace
