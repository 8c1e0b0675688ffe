// The skin's script: DirectUI.js runs in the JScript engine, plugin events call its functions before
// the host hears of them, script failures stay inside the script, and ChangeSkin keeps the running
// script unless the new one runs. The script reports back through winManager.OutputDebug, which
// reaches the library's debug lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "controls/duButton.h"

namespace {

using controltest::ControlTheme;
using controltest::ControlWindow;
using skintest::Notification;
using skintest::TraceRecorder;

// Shared layout for the ScriptWindow and SkinFolder tests. The mouse points used below depend on
// it: (40, 20) falls in "ok", which covers x 10 to 90 and y 10 to 40, and (40, 60) falls in
// "check", 50 to 80 high. The names matter too: the scripts' handlers join window name, control
// name and event, as in main_ok_BtnClick.
const wchar_t kWindow[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <button name=\"ok\" style=\"states\" text=\"OK\" left=\"10\" top=\"10\" width=\"80\" height=\"30\"/>"
    L" <checkbox name=\"check\" style=\"states\" left=\"10\" top=\"50\" width=\"80\" height=\"30\"/>"
    L" <static name=\"label\" style=\"states\" text=\"before\" left=\"10\" top=\"90\" width=\"80\" height=\"30\"/>"
    L" <static name=\"victim\" style=\"states\" text=\"doomed\" left=\"100\" top=\"90\" width=\"80\" height=\"30\"/>"
    L"</duwindow>";

// The text goes into the archive as UTF-16LE bytes, so the cases can hand over any script, even an
// empty or malformed one.
TestZipEntry Script(const std::wstring& text) {
    return {"DirectUI.js", Utf16Le(text)};
}

// A window of kWindow with the given script files (none, or one DirectUI.js).
class ScriptWindow : public ControlWindow {
public:
    // The files are taken by value and moved on to the base, so a caller may pass a temporary list
    // or keep its own copy.
    explicit ScriptWindow(std::vector<TestZipEntry> files) : ControlWindow(kWindow, ControlTheme(), std::move(files)) {}

    void ClickOk() { Click(40, 20); }
    // Arguments must be given last first. The vector is taken by value because CallScript gets a
    // pointer to its elements; an empty list is passed as count 0 with a null pointer.
    BOOL Call(const wchar_t* function, std::vector<VARIANT> args = {}) {
        return style()->CallScript(function, static_cast<int>(args.size()), args.empty() ? nullptr : args.data());
    }
};

// The lines the script wrote through winManager.OutputDebug (debug lines without their counter).
std::vector<std::wstring> ScriptLines(const TraceRecorder& trace) {
    return trace.Messages();
}

// Compares whole lines, not parts of them, so "click ok" would not match "click ok undefined
// undefined".
bool Has(const std::vector<std::wstring>& lines, const std::wstring& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A VT_I4 variant holds its value inline and owns nothing, so the tests need no VariantClear.
VARIANT Int(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// In each case the window must attach, the host must get exactly one click, and a direct call must
// fail because no function exists to run.
TEST(ScriptHostTest, SkinsWithoutARunningScriptStillLoadAndNotify) {
    struct Case {
        const char* what;
        std::vector<TestZipEntry> files;
    };
    // The broken script would print x if any of it ran, which the last check of the loop looks
    // for. The single 0xFF byte is given with an explicit length; it is half of one UTF-16 unit,
    // so the text has an odd byte count.
    const std::vector<Case> cases = {
        {"no DirectUI.js", {}},
        {"syntax error", {Script(L"function main_ok_BtnClick( { winManager.OutputDebug('x');")}},
        {"empty file", {Script(L"")}},
        {"only a byte-order mark cut in half", {{"DirectUI.js", std::string("\xFF", 1)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TraceRecorder trace;
        // The recorder is declared before the window, so it already exists while the skin loads
        // and outlives the window.
        ScriptWindow w(c.files);
        ASSERT_TRUE(w.attached());
        w.ClickOk();
        EXPECT_EQ(w.Sent(DUM_BTNCLICK).size(), 1u);
        EXPECT_FALSE(w.Call(L"main_ok_BtnClick"));
        EXPECT_FALSE(Has(ScriptLines(trace), L"x"));
    }
}

TEST(ScriptHostTest, EventReachesTheScriptBeforeTheHost) {
    TraceRecorder trace;
    ScriptWindow w({Script(L"function main_ok_BtnClick(plugin, a, b) {\r\n"
                           L"  winManager.OutputDebug('click ' + plugin.GetName() + ' ' + typeof a + ' ' + typeof b);\r\n"
                           L"}\r\n"
                           L"function main_check_CkClick(plugin, checked) {\r\n"
                           L"  winManager.OutputDebug('check ' + plugin.GetName() + ' ' + checked);\r\n"
                           L"}\r\n")});
    ASSERT_TRUE(w.attached());
    size_t linesWhenHostHeard = 0;
    // Runs during ClickOk, on the host's side of the notification. It notes how many lines existed
    // at that moment; the count stays 0 if the host hears nothing or hears first.
    w.host().answer = [&](const Notification& n) -> LRESULT {
        if (n.code == DUM_BTNCLICK) linesWhenHostHeard = trace.lines.size();
        return 0;
    };
    w.ClickOk();
    ASSERT_EQ(w.Sent(DUM_BTNCLICK).size(), 1u);
    // The script's line was written before the host's window procedure ran.
    EXPECT_TRUE(Has(ScriptLines(trace), L"click ok undefined undefined"));
    EXPECT_GE(linesWhenHostHeard, 1u);
    // Being the last line also shows that nothing was written after the handler's own output.
    EXPECT_EQ(ScriptLines(trace).back(), L"click ok undefined undefined");

    // A check box event carries its new state as a number.
    w.Click(40, 60);
    ASSERT_FALSE(w.Sent(DUM_CKCLICK).empty());
    // The first "check" is the script's literal word, the second the plugin's name. The number
    // comes from what the host received, so script and host must have been told the same state.
    const std::wstring expected = L"check check " + std::to_wstring(w.Sent(DUM_CKCLICK)[0].param1);
    EXPECT_TRUE(Has(ScriptLines(trace), expected));
}

TEST(ScriptHostTest, FailuresInsideTheScriptAreQuiet) {
    TraceRecorder trace;
    ScriptWindow w({Script(L"function main_ok_BtnClick() { throw new Error('broken'); }\r\n"
                           L"function fine(a, b) { winManager.OutputDebug('fine ' + a + ' ' + b); }\r\n")});
    ASSERT_TRUE(w.attached());

    // A function that throws: the call fails, the host still hears of the click.
    EXPECT_FALSE(w.Call(L"main_ok_BtnClick"));
    w.ClickOk();
    EXPECT_EQ(w.Sent(DUM_BTNCLICK).size(), 1u);

    // A function the script does not define, and bad arguments: 0, nothing else happens.
    EXPECT_FALSE(w.Call(L"main_nothing_BtnClick"));
    EXPECT_FALSE(w.Call(L""));
    EXPECT_FALSE(w.style()->CallScript(nullptr, 0, nullptr));
    // "fine" does exist, so only the null array with a count of 2 can make this call fail.
    EXPECT_FALSE(w.style()->CallScript(L"fine", 2, nullptr));

    // Arguments arrive last first, as automation passes them.
    EXPECT_TRUE(w.Call(L"fine", {Int(2), Int(1)}));
    // Int(2) came first in the array and so landed in the last parameter, b; Int(1) became a.
    EXPECT_TRUE(Has(ScriptLines(trace), L"fine 1 2"));
}

// The script holds plugin objects in global variables beyond the event that supplied them. Using
// one after its plugin is gone must raise an error the script can catch. CallScript still returns
// true in those cases, because the catch block ends the function normally, so the outcome is read
// from the label's text.
TEST(ScriptHostTest, KeptPluginFailsInTheScriptAfterItIsDeleted) {
    TraceRecorder trace;
    ScriptWindow w({Script(L"var kept = null, label = null;\r\n"
                           L"function main_ok_BtnClick(p) {\r\n"
                           L"  kept = p.GetPluginByName('victim'); label = p.GetPluginByName('label');\r\n"
                           L"}\r\n"
                           L"function useKept() {\r\n"
                           L"  try { kept.SetText('changed'); label.SetText('no error'); }\r\n"
                           L"  catch (e) { label.SetText('error'); }\r\n"
                           L"}\r\n"
                           L"function passKept() {\r\n"
                           L"  try { label.SetParent(kept); label.SetText('accepted'); }\r\n"
                           L"  catch (e) { label.SetText('refused ' + (e.number & 0xFFFF)); }\r\n"
                           L"}\r\n"
                           L"function passForeign() {\r\n"
                           L"  try { label.SetParent({}); label.SetText('accepted'); }\r\n"
                           L"  catch (e) { label.SetText('refused ' + (e.number & 0xFFFF)); }\r\n"
                           L"}\r\n")});
    ASSERT_TRUE(w.attached());
    duPlugin* victim = w[L"victim"];
    duPlugin* label = w[L"label"];
    // The click fills kept and label, which start as null; the calls below depend on it having run
    // first.
    w.ClickOk();

    // While the plugin lives the script reaches it.
    EXPECT_TRUE(w.Call(L"useKept"));
    EXPECT_STREQ(victim->GetText(), L"changed");
    EXPECT_STREQ(label->GetText(), L"no error");

    // A foreign object is not a library object.
    EXPECT_TRUE(w.Call(L"passForeign"));
    // DISP_E_TYPEMISMATCH is 0x80020005, and the script's mask 0xFFFF leaves 5. The throw skips
    // the line that would have set "accepted".
    EXPECT_STREQ(label->GetText(), L"refused 5");  // DISP_E_TYPEMISMATCH

    // From here victim is a dangling pointer: it may be handed to Plugin_IsValid but not
    // dereferenced. The label stays alive to carry the results.
    Plugin_Delete(victim);
    ASSERT_FALSE(Plugin_IsValid(victim));
    // kept.SetText throws before label.SetText('no error') is reached, so the label goes from
    // "refused 5" to "error".
    EXPECT_TRUE(w.Call(L"useKept"));
    EXPECT_STREQ(label->GetText(), L"error");
    // Passed back as an argument, the dead handle is refused as well.
    EXPECT_TRUE(w.Call(L"passKept"));
    EXPECT_STREQ(label->GetText(), L"refused 5");
}

// Folder skins for ChangeSkin: config.xml with kWindow and a script that says `word` when asked.
class SkinFolder {
public:
    // A constructor cannot use ASSERT, so write failures are kept in ok_ for the test to check.
    // Without withScript the script text is ignored and no DirectUI.js is written.
    explicit SkinFolder(const std::wstring& script, bool withScript = true) {
        // Every folder gets the same config, so the skins differ only in their script.
        const bool written = WriteBytes(dir_ / L"config.xml", Utf16Le(skintest::SkinConfig(kWindow, ControlTheme())));
        ok_ = written && (!withScript || WriteBytes(dir_ / L"DirectUI.js", Utf16Le(script)));
    }
    bool ok() const { return ok_; }
    std::wstring config() const { return dir_ / L"config.xml"; }

private:
    TempDir dir_;
    bool ok_ = false;
};

// The word is pasted unescaped between single quotes, so it must hold no quote or backslash. Each
// script defines the same function, say, and its answer tells which script is running.
std::wstring Says(const wchar_t* word) {
    return std::wstring(L"function say() { winManager.OutputDebug('") + word + L"'); }\r\n";
}

TEST(ScriptHostTest, ChangeSkinKeepsTheOldScriptUnlessTheNewOneRuns) {
    SkinFolder first(Says(L"first"));
    SkinFolder broken(L"function say( {");
    SkinFolder scriptless(L"", false);
    SkinFolder second(Says(L"second"));
    ASSERT_TRUE(first.ok() && broken.ok() && scriptless.ok() && second.ok());

    skintest::StylePtr style(LoadStyleW(first.config().c_str()));
    ASSERT_TRUE(style);
    skintest::HostWindow host;
    ASSERT_TRUE(WindowManager_Attach(style.get(), host.hwnd(), L"main"));

    TraceRecorder trace;
    // Both a script that does not parse and a skin with no script at all must be turned down.
    const std::vector<std::pair<const SkinFolder*, bool>> changes = {{&broken, false}, {&scriptless, false}};
    for (const auto& change : changes) {
        EXPECT_EQ(style->ChangeSkin(change.first->config().c_str()), FALSE);
        // Drops whatever the change itself wrote, so the exact comparison sees only the answer of
        // say.
        trace.lines.clear();
        EXPECT_TRUE(style->CallScript(L"say", 0, nullptr));
        EXPECT_EQ(trace.Messages(), std::vector<std::wstring>{L"first"});
    }

    EXPECT_EQ(style->ChangeSkin(second.config().c_str()), TRUE);
    trace.lines.clear();
    EXPECT_TRUE(style->CallScript(L"say", 0, nullptr));
    EXPECT_EQ(trace.Messages(), std::vector<std::wstring>{L"second"});
}

// The skin is replaced while a function of the old script is still on the call stack. That
// function must run to its end, the host must still get notified, and later calls must go to the
// new script.
TEST(ScriptHostTest, AScriptMayChangeTheSkinFromInsideAnEvent) {
    SkinFolder second(Says(L"second"));
    ASSERT_TRUE(second.ok());
    // Backslashes doubled for the script's string literal.
    std::wstring literal;
    // A path such as C:\a is written as C:\\a, which the script engine reads back as C:\a.
    for (wchar_t c : second.config()) literal += c == L'\\' ? std::wstring(L"\\\\") : std::wstring(1, c);
    // The second folder has to exist first, because its path becomes part of this script's text.
    SkinFolder first(L"function main_ok_BtnClick() { winManager.ChangeSkin('" + literal +
                     L"'); winManager.OutputDebug('still running'); }\r\n");
    ASSERT_TRUE(first.ok());
    skintest::StylePtr style(LoadStyleW(first.config().c_str()));
    ASSERT_TRUE(style);
    skintest::HostWindow host;
    ASSERT_TRUE(WindowManager_Attach(style.get(), host.hwnd(), L"main"));

    TraceRecorder trace;
    const LPARAM ok = MAKELPARAM(40, 20);
    // SendMessageW returns only after the window has handled the message, so the whole click,
    // script included, is over before the checks.
    SendMessageW(host.hwnd(), WM_MOUSEMOVE, 0, ok);
    SendMessageW(host.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, ok);
    SendMessageW(host.hwnd(), WM_LBUTTONUP, 0, ok);
    EXPECT_TRUE(Has(trace.Messages(), L"still running"));
    EXPECT_FALSE(host.notifications.empty());
    trace.lines.clear();
    // Only the second skin's script defines say, so success alone proves the swap took place.
    EXPECT_TRUE(style->CallScript(L"say", 0, nullptr));
    EXPECT_EQ(trace.Messages(), std::vector<std::wstring>{L"second"});
}

// The controls demo's script: the Update button toggles "Start with Windows" and counts its clicks
// in the status line, before the host hears of the click.
TEST(ScriptHostTest, DemoSkinScriptRunsOnTheUpdateButton) {
    std::string folder = __FILE__;
    for (char& c : folder) {
        if (c == '/') c = '\\';
    }
    folder = folder.substr(0, folder.rfind("\\tests\\ui\\")) + "\\tools\\skins\\controls\\config.xml";
    // A leading backslash means the path came from a Unix-style build, where Wine by default maps
    // drive Z: to the root directory.
    if (folder[0] == '\\') folder = "Z:" + folder;
    skintest::StylePtr style(LoadStyleW(std::wstring(folder.begin(), folder.end()).c_str()));
    ASSERT_TRUE(style);
    skintest::HostWindow host(960, 392);
    ASSERT_TRUE(WindowManager_Attach(style.get(), host.hwnd(), L"controls"));
    duPlugin* update = GetPluginByName(host.hwnd(), L"update");
    // The cast is unchecked and relies on the demo skin declaring "startup" as a check box; a null
    // result stays null and is caught below.
    auto* startup = static_cast<duCheckBox*>(GetPluginByName(host.hwnd(), L"startup"));
    duPlugin* status = GetPluginByName(host.hwnd(), L"status");
    ASSERT_TRUE(update && startup && status);
    // The starting state is read rather than assumed, so the test holds whether the demo begins
    // checked or not.
    const bool wasChecked = startup->IsChecked() != FALSE;
    std::wstring textWhenHostHeard;
    // Keeps the status text as it stood when the host heard of the click, to be compared with the
    // final text.
    host.answer = [&](const Notification& n) -> LRESULT {
        if (n.code == DUM_BTNCLICK && n.plugin == update) textWhenHostHeard = status->GetText();
        return 0;
    };

    RECT r;
    update->GetRect(&r);
    // Aims at the button's centre from its actual rectangle, so moving it in the skin does not
    // break the test.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    for (int click = 1; click <= 2; ++click) {
        SendMessageW(host.hwnd(), WM_MOUSEMOVE, 0, at);
        SendMessageW(host.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(host.hwnd(), WM_LBUTTONUP, 0, at);
        const bool checked = startup->IsChecked() != FALSE;
        // The first click flips the box and the second flips it back, while the count in the
        // status line goes from 1 to 2.
        EXPECT_EQ(checked, click == 1 ? !wasChecked : wasChecked);
        const std::wstring expected = L"\u811A\u672C Script: Update clicked " + std::to_wstring(click) +
                                      L" time(s), start with Windows " + (checked ? L"on" : L"off");
        EXPECT_EQ(std::wstring(status->GetText()), expected);
        // Equal texts mean the script had already finished its update when the notification
        // arrived.
        EXPECT_EQ(textWhenHostHeard, expected);
    }
}

}  // namespace
