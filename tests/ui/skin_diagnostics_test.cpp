// What a skin's author is told about a broken skin: each problem one debug line, placed at its row
// and column of config.xml (or naming its file), with the cause. The skin loads as it always did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestZip.h"
#include "core/SkinDiagnostics.h"
#include "skin_fixture.h"

namespace {

using skintest::HostWindow;
using skintest::SkinConfig;
using skintest::StylePtr;
using skintest::TraceRecorder;

// The archives built below hold only config.xml, so missing.png cannot be found and every skin
// with this theme traces a picture line from row 4. The theme fills exactly four rows; adding or
// removing one shifts the row numbers expected in the cases.
const wchar_t kTheme[] =
    L"<theme name=\"t\">\r\n"
    L"<dsimage><image name=\"pic\" value=\"missing.png\"/></dsimage>\r\n"
    L"<dsstyle><style name=\"plain\"><rect state=\"all\" bfill=\"true\" fillcolor=\"RGB(1,2,3)\"/></style></dsstyle>\r\n"
    L"</theme>";

// The document's rows: 1 declaration, 2 <directui>, 3-6 the theme, 7 <ducontrol>, 8 the window's
// start tag, 9 its first child.
std::wstring Window(const std::wstring& children, const wchar_t* name = L"main") {
    // The line break after the start tag puts the first child at row 9, column 1 when the theme is
    // kTheme. A theme with another number of rows moves it.
    return std::wstring(L"<duwindow name=\"") + name + L"\" width=\"100\" height=\"50\">\r\n" + children +
           L"\r\n</duwindow>";
}

// The library's lines while the skin of `configBytes` is loaded from memory and its window "main" is
// attached.
std::vector<std::wstring> LinesOfLoading(const std::string& configBytes, const wchar_t* window = L"main") {
    // The recorder has to exist before the load, since many of the expected lines are traced while
    // loading. The archive is declared before the style, so its bytes outlive the skin that was
    // loaded from them.
    TraceRecorder trace;
    const std::string archive = MakeTestZip({{"config.xml", configBytes}});
    StylePtr style(LoadStyleZipMemory(archive.data(), static_cast<int>(archive.size())));
    // A skin that fails to load is not attached, but the lines traced up to then are still
    // returned, so cases about unreadable documents can use this function too.
    if (style) {
        HostWindow host;
        WindowManager_Attach(style.get(), host.hwnd(), window);
    }
    return trace.Messages();
}

// Used for failure messages only. Characters outside ASCII become question marks, so the text
// shows which lines came but not their exact characters.
std::string Joined(const std::vector<std::wstring>& lines) {
    std::string all;
    for (const std::wstring& line : lines) {
        for (wchar_t c : line) all += c < 128 ? static_cast<char>(c) : '?';
        all += '\n';
    }
    return all;
}

// Both conditions must hold for the same line. The start is compared from the first character,
// which works because Messages() has taken the counter prefix off. An empty part is found in any
// line, so a caller can pass the whole expected text as the start.
bool HasLine(const std::vector<std::wstring>& lines, const std::wstring& start, const std::wstring& part) {
    for (const std::wstring& line : lines) {
        if (line.compare(0, start.size(), start) == 0 && line.find(part) != std::wstring::npos) return true;
    }
    return false;
}

TEST(SkinDiagnostics, EachMistakeIsPlacedAndExplained) {
    // This theme breaks its rows itself: the style opens on row 3, the image item is at 4:1 and
    // the text item at 5:1. The one document holds four mistakes, and the four draw item cases
    // each look for a different line of it.
    const std::string drawItems =
        Utf16Le(SkinConfig(Window(L""), L"<theme name=\"t\"><dsstyle><style name=\"s\">\r\n"
                                         L"<image state=\"hover\" picfile=\"nothing\" paintmode=\"stretched\"/>\r\n"
                                         L"<text font=\"nofont\"/></style></dsstyle></theme>"));
    // A start that ends after the row, such as config.xml:9:, leaves the column open; one with 9:1
    // fixes both. In the duplicate name case the position is that of the second style, on row 4,
    // because the first one keeps the name. The window name case asks for mian, and the line must
    // list both existing windows in document order.
    const struct {
        const char* what;
        std::string config;
        const wchar_t* window;
        std::wstring start;  // the line begins so: the file and, for the document, row and column
        std::wstring part;   // and holds this
    } cases[] = {
        {"unknown element", Utf16Le(SkinConfig(Window(L"<buton name=\"b\"/>"), kTheme)), L"main", L"config.xml:9:1: ",
         L"unknown element <buton>: it is skipped with everything inside it"},
        {"unknown attribute", Utf16Le(SkinConfig(Window(L"<button name=\"b\" widht=\"448\"/>"), kTheme)), L"main",
         L"config.xml:9:", L"<button> has no attribute widht: it is ignored"},
        {"integer", Utf16Le(SkinConfig(Window(L"<slider name=\"s\" maxpos=\"ten\"/>"), kTheme)), L"main",
         L"config.xml:9:1: ", L"maxpos=\"ten\" is not a whole number"},
        {"colour", Utf16Le(SkinConfig(Window(L"<pie name=\"p\" colorall=\"red\"/>"), kTheme)), L"main",
         L"config.xml:9:1: ", L"colorall=\"red\" is not a colour"},
        {"boolean", Utf16Le(SkinConfig(Window(L"<button name=\"b\" visible=\"yes\"/>"), kTheme)), L"main",
         L"config.xml:9:1: ", L"visible=\"yes\" is neither true nor false"},
        {"position", Utf16Le(SkinConfig(Window(L"<button name=\"b\" left=\"middle\"/>"), kTheme)), L"main",
         L"config.xml:9:1: ", L"left=\"middle\" is neither a whole number nor center"},
        {"style not in the theme", Utf16Le(SkinConfig(Window(L"<button name=\"b\" style=\"fancy\"/>"), kTheme)),
         L"main", L"config.xml:9:1: ", L"names the style \"fancy\", which the theme does not have"},
        {"picture file missing", Utf16Le(SkinConfig(Window(L""), kTheme)), L"main", L"config.xml:4:",
         L"image \"pic\": the picture \"missing.png\" cannot be read"},
        {"XML error", Utf16Le(SkinConfig(Window(L"<layout name=\"l\">\r\n</layot>"), kTheme)), L"main",
         L"config.xml:", L"XML error: "},
        {"saved as UTF-8", std::string("<?xml version=\"1.0\"?><directui/>"), L"main", L"config.xml: ",
         L"must be UTF-16"},
        {"duplicate name",
         Utf16Le(SkinConfig(Window(L""), L"<theme name=\"t\"><dsstyle><style name=\"plain\"/>\r\n"
                                          L"<style name=\"plain\"/></dsstyle></theme>")),
         L"main", L"config.xml:4:1: ", L"<style> name \"plain\" is taken by an earlier one: this one is ignored"},
        {"draw item state", drawItems, L"main", L"config.xml:4:1: ",
         L"<image> state=\"hover\" is not a draw state: the item is drawn in the normal state"},
        {"draw item picture", drawItems, L"main", L"config.xml:4:1: ",
         L"<image> attribute picfile names the image \"nothing\", which the theme does not have"},
        {"draw item paint mode", drawItems, L"main", L"config.xml:4:1: ",
         L"<image> paintmode=\"stretched\" is not a paint mode: nothing is drawn"},
        {"draw item font", drawItems, L"main", L"config.xml:5:1: ",
         L"<text> attribute font names the font \"nofont\", which the theme does not have"},
        {"window name", Utf16Le(SkinConfig(Window(L"") + Window(L"", L"second"), kTheme)), L"mian", L"config.xml: ",
         L"no window named \"mian\"; the skin's windows: main, second"},
    };
    // Only the presence of the expected line is checked. Other lines may come with it, as the
    // picture line does in each case built on kTheme.
    for (const auto& c : cases) {
        const std::vector<std::wstring> lines = LinesOfLoading(c.config, c.window);
        EXPECT_TRUE(HasLine(lines, c.start, c.part)) << c.what << ":\n" << Joined(lines);
    }
}

// The counterpart of the mistakes above: it guards against complaints about valid input. The
// values are chosen near the limits of what is accepted: a percentage as width, TRUE in capitals,
// spaces inside RGB and spaces around a whole number.
TEST(SkinDiagnostics, ASoundSkinSaysNothing) {
    const std::wstring sound = Window(
        L"<button name=\"b\" style=\"plain\" left=\"center\" width=\"50%\" visible=\"TRUE\" text=\"x\"/>\r\n"
        L"<pie name=\"p\" colorall=\"RGB(0, 128,255)\" percent=\"12.5\"/>\r\n"
        L"<slider name=\"s\" maxpos=\" 10 \"/>");
    // kTheme cannot be used here, because its missing picture would trace a line. The style plain
    // must still be defined, since the button names it.
    const std::wstring theme =
        L"<theme name=\"t\"><dsstyle><style name=\"plain\"><rect state=\"all\"/></style></dsstyle></theme>";
    // The host window is already destroyed when the lines are collected, so a line traced during
    // attaching or while the window goes down would fail the test as well.
    const std::vector<std::wstring> lines = LinesOfLoading(Utf16Le(SkinConfig(sound, theme)));
    EXPECT_TRUE(lines.empty()) << Joined(lines);
}

TEST(SkinDiagnostics, ArchivePasswordsAreNamed) {
    TempDir dir;
    const std::wstring zip = dir / L"locked.zip";
    ASSERT_TRUE(WriteTestZip(zip, {{"config.xml", Utf16Le(SkinConfig(Window(L"")))}}, "pa55"));
    // A null password stands for none given. The two rows keep the causes apart: a missing
    // password and a wrong one each have their own line.
    const struct {
        const char* password;
        const wchar_t* part;
    } cases[] = {
        {nullptr, L"config.xml: the archive's entry is encrypted: the skin needs its password"},
        {"wrong", L"config.xml: the entry does not decrypt: the password is wrong"},
    };
    for (const auto& c : cases) {
        // A new recorder for each case, so that a line from the first load cannot satisfy the
        // second.
        TraceRecorder trace;
        // The load must return null, so there is no style to release here.
        EXPECT_EQ(LoadStyleZipW(zip.c_str(), c.password), nullptr);
        EXPECT_TRUE(HasLine(trace.Messages(), c.part, L"")) << Joined(trace.Messages());
    }
}

// These checks are stricter than the readers in core/SkinAttributes.h. ReadInt takes the leading
// digits of " -12px", while IsWholeNumber refuses 12px; ReadColor accepts an unclosed RGB(10,20,
// while IsColour wants the closing bracket, nothing after it and no component above 255. A value
// can therefore be reported and still have an effect.
TEST(SkinDiagnostics, ValueReaders) {
    EXPECT_TRUE(skindiag::IsWholeNumber(L" -12 "));
    EXPECT_FALSE(skindiag::IsWholeNumber(L"12px"));
    EXPECT_FALSE(skindiag::IsWholeNumber(L""));
    EXPECT_FALSE(skindiag::IsWholeNumber(L"-"));
    // An exponent is part of a decimal number, a second point is not.
    EXPECT_TRUE(skindiag::IsDecimalNumber(L"1.5e2"));
    EXPECT_FALSE(skindiag::IsDecimalNumber(L"1.5.2"));
    EXPECT_TRUE(skindiag::IsColour(L"RGB(0,128,255)"));
    EXPECT_TRUE(skindiag::IsColour(L"RGB( 1, 2, 3)"));
    EXPECT_FALSE(skindiag::IsColour(L"RGB(1,2,300)"));
    EXPECT_FALSE(skindiag::IsColour(L"RGB(1,2,3"));
    EXPECT_FALSE(skindiag::IsColour(L"RGB(1,2,3) x"));
    EXPECT_FALSE(skindiag::IsColour(L"#ff0000"));
}

}  // namespace
