// The user's settings in config.ini, the boss-key record and the window placement.
#include <lumora/QnConfiguration.h>
#include <lumora/QnVersionAPI.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "CoreTestSupport.h"

namespace {

// Settings tests start from a fresh profile and a configuration loaded from it.
class Settings : public ::testing::Test {
protected:
    // The configuration is one object for the whole process, so this load also clears what the
    // test before it left in memory. The profile member is built before SetUp runs, so the load
    // sees the fresh folder.
    void SetUp() override { ASSERT_TRUE(config->load()); }

    std::wstring ConfigFile() const { return profile.appData() + L"\\Lumora\\config.ini"; }
    // Reads the file through the Windows profile API instead of the class under test. The text
    // "<missing>" tells an absent key from one that is present without text.
    std::wstring FileValue(const wchar_t* section, const wchar_t* name) const {
        wchar_t buffer[4096] = {};
        GetPrivateProfileStringW(section, name, L"<missing>", buffer, 4096, ConfigFile().c_str());
        return buffer;
    }
    // Changes only the file; the configuration in memory keeps its values until the next load().
    // The Windows call creates a missing file but not a missing folder, so the Lumora folder must
    // already be there.
    void WriteFileValue(const wchar_t* section, const wchar_t* name, const wchar_t* value) const {
        WritePrivateProfileStringW(section, name, value, ConfigFile().c_str());
    }

    FreshProfile profile;
    QnConfiguration* config = QnConfiguration::getInstance();
};

TEST_F(Settings, MissingFileGivesTheDefaults) {
    EXPECT_FALSE(PathExists(ConfigFile()));
    EXPECT_FALSE(config->autoRun());
    EXPECT_FALSE(config->autoUpdate());
    EXPECT_TRUE(config->exitOnClose());
    EXPECT_TRUE(config->useBossKey());
    EXPECT_TRUE(config->useAccelerateKey());
    EXPECT_TRUE(config->recoveryServPrompt());
    // Virtual key 81 is the letter Q, so the default boss key is ALT+Q.
    EXPECT_EQ(81, config->bossKey().vk);
    EXPECT_TRUE(config->bossKey().alt);
    EXPECT_FALSE(config->bossKey().ctrl || config->bossKey().shift || config->bossKey().win);
    EXPECT_EQ(std::wstring(lumora::BuiltInSearchEngine()), config->searchEngine());
}

// A single setter saves the complete set of settings, not just the value that changed. Apart from
// autorun, the rows below are what a fresh profile holds, with a window rectangle of zeros because
// no placement has been stored.
TEST_F(Settings, FirstChangeWritesEveryKey) {
    ASSERT_TRUE(config->setAutoRun(true));
    ASSERT_TRUE(PathExists(ConfigFile()));
    const struct {
        const wchar_t* section;
        const wchar_t* name;
        std::wstring value;
    } keys[] = {
        {L"settings", L"autorun", L"1"},
        {L"settings", L"autoupdate", L"0"},
        {L"settings", L"exitonclose", L"1"},
        {L"settings", L"maximized", L"0"},
        {L"settings", L"usebosskey", L"1"},
        {L"settings", L"bosskey_vk", L"81"},
        {L"settings", L"bosskey_alt", L"1"},
        {L"settings", L"bosskey_ctrl", L"0"},
        {L"settings", L"bosskey_shift", L"0"},
        {L"settings", L"bosskey_win", L"0"},
        {L"settings", L"useacceleratekey", L"1"},
        {L"settings", L"recoveryservprompt", L"1"},
        {L"general", L"version", QnVersionAPI::getInstance()->GetVersion()},
        {L"general", L"searchengine", lumora::BuiltInSearchEngine()},
        {L"general", L"x", L"0"},
        {L"general", L"y", L"0"},
        {L"general", L"CX", L"0"},
        {L"general", L"CY", L"0"},
    };
    // All rows share one check, so the key name in the message is what identifies the failing one.
    for (const auto& key : keys)
        EXPECT_EQ(key.value, FileValue(key.section, key.name)) << lumora::WideToAnsi(key.name);
}

TEST_F(Settings, WrittenValuesAreReadByANewLoad) {
    KeyInfo boss;
    boss.vk = VK_F5;
    boss.alt = false;
    boss.ctrl = true;
    ASSERT_TRUE(config->setBossKey(boss));
    ASSERT_TRUE(config->setSearchEngine(L"http://find.example.com/?q=%s"));
    ASSERT_TRUE(config->setExitOnClose(false));
    // A change made outside this process, then a fresh load.
    WriteFileValue(L"settings", L"autoupdate", L"1");
    // After the setters, memory already holds the new boss key and search engine. The outside
    // change to autoupdate is what shows that load() really goes back to the file.
    ASSERT_TRUE(config->load());
    EXPECT_TRUE(config->autoUpdate());
    EXPECT_FALSE(config->exitOnClose());
    EXPECT_EQ(VK_F5, config->bossKey().vk);
    EXPECT_TRUE(config->bossKey().ctrl);
    EXPECT_FALSE(config->bossKey().alt);
    EXPECT_EQ(L"http://find.example.com/?q=%s", config->searchEngine());
}

// Number parsing skips leading blanks and stops at the first character that does not fit: "abc"
// gives 0, "-1x" gives -1 and "0.9" gives 0. For the flags, zero is false and any other number,
// such as 2 or -1, is true.
TEST_F(Settings, ValuesAreReadAsDecimalNumbers) {
    WriteFileValue(L"settings", L"bosskey_vk", L"abc");
    WriteFileValue(L"settings", L"exitonclose", L"2");
    WriteFileValue(L"settings", L"autorun", L" 1");
    WriteFileValue(L"settings", L"autoupdate", L"-1x");
    WriteFileValue(L"settings", L"usebosskey", L"0.9");
    ASSERT_TRUE(config->load());
    // A key that is present with unusable text gives 0; the default of 81 applies only when the
    // key is absent.
    EXPECT_EQ(0, config->bossKey().vk);
    EXPECT_TRUE(config->exitOnClose());
    EXPECT_TRUE(config->autoRun());
    EXPECT_TRUE(config->autoUpdate());
    EXPECT_FALSE(config->useBossKey());
}

// The values set here equal the ones already loaded, so each setter returns true without saving. A
// save would have created the file, which is how its absence proves the point.
TEST_F(Settings, UnchangedValueWritesNothing) {
    EXPECT_TRUE(config->setUseBossKey(true));
    EXPECT_TRUE(config->setAutoRun(false));
    EXPECT_TRUE(config->setSearchEngine(config->searchEngine()));
    EXPECT_FALSE(PathExists(ConfigFile()));
}

TEST_F(Settings, SearchEngineKeepsATextAndFallsBackToTheBuiltInOne) {
    ASSERT_TRUE(config->setSearchEngine(L"http://find.example.com/?q=%s"));
    // An empty text is accepted with true but ignored: the earlier engine stays in force.
    EXPECT_TRUE(config->setSearchEngine(L""));
    EXPECT_EQ(L"http://find.example.com/?q=%s", config->searchEngine());

    // A key present without text.
    WriteFileValue(L"general", L"searchengine", L"");
    ASSERT_TRUE(config->load());
    EXPECT_EQ(std::wstring(lumora::BuiltInSearchEngine()), config->searchEngine());
}

TEST_F(Settings, CorruptFileReadsAsDefaults) {
    // The length is given explicitly because the literal contains zero bytes, which would
    // otherwise end the string after two characters. It opens with FF FE, the UTF-16 byte-order
    // mark.
    std::string garbage("\xFF\xFE\0\0[[[=\x01\x02\n\r=]]]", 16);
    // 131 is odd, so the products run through all 256 byte values before repeating. 2000 steps
    // make almost eight rounds, and the content is the same on every run.
    for (int i = 0; i < 2000; ++i)
        garbage.push_back(static_cast<char>((i * 131) % 256));
    ASSERT_TRUE(WriteBytes(ConfigFile(), garbage));
    ASSERT_TRUE(config->load());
    EXPECT_FALSE(config->autoRun());
    EXPECT_TRUE(config->exitOnClose());
    EXPECT_EQ(81, config->bossKey().vk);
}

TEST_F(Settings, FailedWriteIsReportedAndTheValueKept) {
    // A folder where the file should be: every write fails.
    ASSERT_TRUE(CreateDirectoryW(ConfigFile().c_str(), nullptr));
    ASSERT_TRUE(config->load());
    // A false result reports the failed write only; the new value stays in memory. Memory and file
    // can therefore differ after a failed setter, and a caller that wants the old value back has
    // to set it again.
    EXPECT_FALSE(config->setAutoRun(true));
    EXPECT_TRUE(config->autoRun());
    EXPECT_FALSE(config->save());
}

// A key must have the form section.name with exactly one dot, so "nodot" and "a.b.c" both raise
// ztexception. A parser built with a null path can be constructed, but its get() raises even for a
// well-formed key.
TEST(IniParser, MalformedKeysRaise) {
    FreshProfile profile;
    const std::wstring file = profile.appData() + L"\\settings.ini";
    ini_parser parser(file.c_str());
    ini_parser unbound(nullptr);
    EXPECT_THROW(parser.get(L"nodot", L"x"), ztexception);
    EXPECT_THROW(parser.get(L"a.b.c", L"x"), ztexception);
    EXPECT_THROW(parser.set(L"nodot", L"x"), ztexception);
    EXPECT_THROW(unbound.get(L"a.b", L"x"), ztexception);

    // The file does not exist yet, so get() hands back the caller's fallback; the set() that
    // follows creates it.
    EXPECT_EQ(L"fallback", parser.get(L"a.b", L"fallback"));
    parser.set(L"a.b", L"value");
    EXPECT_EQ(L"value", parser.get(L"a.b", L"fallback"));
    // An empty section name is allowed.
    parser.set(L".name", L"v");
    EXPECT_EQ(L"v", parser.get(L".name", L""));
}

// ---- KeyInfo -------------------------------------------------------------------------------------

struct KeyTextCase {
    int vk;
    // Same order as in the text that toString() builds: in the first row only the third flag is
    // set, which gives ALT+Q.
    bool shift, ctrl, alt, win;
    const wchar_t* expected;  // null: no text
};

TEST(KeyInfo, Text) {
    // The last three codes have no text even with a modifier set. Code 60 is among them although
    // ParseEnterKey accepts it, so a key taken from the keyboard can still make toString() return
    // null.
    const KeyTextCase cases[] = {
        {81, false, false, true, false, L"ALT+Q"},
        {81, true, true, false, false, L"SHIFT+CTRL+Q"},
        {VK_F12, true, true, true, true, L"SHIFT+CTRL+ALT+WIN+F12"},
        {21, false, false, false, false, L"IME Kana mode"},
        {25, false, false, false, false, L"IME Hanja mode"},
        {7, false, false, false, false, L"Undefined"},
        {VK_SPACE, false, false, false, false, L"SPACEBAR"},
        {VK_NUMPAD3, false, false, false, false, L"Numeric keypad 3"},
        {VK_VOLUME_MUTE, false, false, false, false, L"Volume Mute"},
        {0, false, false, true, false, nullptr},
        {60, false, false, true, false, nullptr},
        {255, false, false, true, false, nullptr},
    };
    for (const auto& c : cases) {
        KeyInfo key;
        key.vk = c.vk;
        key.shift = c.shift;
        key.ctrl = c.ctrl;
        key.alt = c.alt;
        key.win = c.win;
        // A known text in the buffer shows whether the null path leaves it alone.
        wcscpy(key.text, L"before");
        const wchar_t* text = key.toString();
        if (!c.expected) {
            EXPECT_EQ(nullptr, text) << c.vk;
            EXPECT_STREQ(L"before", key.text);
        } else {
            // The result points into the KeyInfo itself, so it lives only as long as the key and
            // changes with the next successful toString().
            EXPECT_EQ(key.text, text);
            EXPECT_STREQ(c.expected, text) << c.vk;
        }
    }
}

TEST(KeyInfo, OverlongTextIsCut) {
    KeyInfo key;
    key.vk = VK_PACKET;
    key.shift = key.ctrl = key.alt = key.win = true;
    const std::wstring text = key.toString();
    // One place of the buffer is kept for the terminating zero, so a cut text has kTextSize - 1
    // characters.
    EXPECT_EQ(static_cast<size_t>(KeyInfo::kTextSize - 1), text.size());
    EXPECT_EQ(0u, text.find(L"SHIFT+CTRL+ALT+WIN+Used to pass Unicode characters"));
}

TEST(KeyInfo, TableHas177RowsAndAnEnd) {
    int rows = 0;
    // Code 0 marks the end of the table, so no real row may use it. The expected count has to
    // change along with the table.
    while (KeyInfo::kx_vkey_list[rows].code != 0)
        ++rows;
    EXPECT_EQ(177, rows);
    EXPECT_EQ(nullptr, KeyInfo::kx_vkey_list[rows].desc);
}

// The pairs 31/32, 90/91, 95/96 and 135/136 mark the edges of the accepted ranges. A refused code
// returns 0 and leaves vk as it was, which the preset 1 makes visible.
TEST(KeyInfo, ParseEnterKeyAcceptsTheHotKeyRange) {
    for (unsigned refused : {0u, 8u, 13u, 16u, 18u, 31u, 91u, 95u, 136u, 300u}) {
        KeyInfo key;
        key.vk = 1;
        EXPECT_EQ(0, KeyInfo::ParseEnterKey(refused, key)) << refused;
        EXPECT_EQ(1, key.vk);
    }
    for (unsigned accepted : {9u, 27u, 32u, 48u, 60u, 90u, 96u, 135u}) {
        KeyInfo key;
        EXPECT_EQ(1, KeyInfo::ParseEnterKey(accepted, key)) << accepted;
        EXPECT_EQ(static_cast<int>(accepted), key.vk);
    }
}

// ParseEnterKey takes only the key code as input and finds the modifiers in the keyboard state, so
// the test puts its own state in place. The high bit, 0x80, means that a key is down.
TEST(KeyInfo, ParseEnterKeyTakesTheModifiersThatAreDown) {
    BYTE saved[256] = {};
    ASSERT_TRUE(GetKeyboardState(saved));
    BYTE state[256] = {};
    state[VK_SHIFT] = 0x80;
    state[VK_CONTROL] = 0x80;
    // The right Windows key alone is enough to set win.
    state[VK_RWIN] = 0x80;
    ASSERT_TRUE(SetKeyboardState(state));
    KeyInfo key;
    EXPECT_EQ(1, KeyInfo::ParseEnterKey('K', key));
    // Restored straight after the call, so that later tests do not see these keys as held down.
    SetKeyboardState(saved);
    EXPECT_TRUE(key.shift);
    EXPECT_TRUE(key.ctrl);
    EXPECT_FALSE(key.alt);
    EXPECT_TRUE(key.win);
}

// ---- Window placement ----------------------------------------------------------------------------

class HostWindow {
public:
    HostWindow(int x, int y, int width, int height) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        // Only the first window registers the class; for later ones the call fails because the
        // name exists, and creation uses the earlier registration.
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"LumoraCoreTestWindow";
        RegisterClassW(&wc);
        // A popup without a frame has exactly the requested outer size, which the rectangle checks
        // depend on. Without WS_VISIBLE it starts hidden, so a visible window later proves that
        // the configuration showed it.
        hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"host", WS_POPUP, x, y, width, height, nullptr, nullptr,
                                wc.hInstance, nullptr);
    }
    ~HostWindow() {
        if (hwnd_) DestroyWindow(hwnd_);
    }
    HWND get() const { return hwnd_; }
    RECT Rect() const {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        return r;
    }

private:
    HWND hwnd_ = nullptr;
};

TEST_F(Settings, WindowPlacementIsStoredAndApplied) {
    HostWindow source(10, 20, 300, 200);
    ASSERT_TRUE(source.get());
    ShowWindow(source.get(), SW_SHOWNORMAL);
    // GetWindowInfo copies the placement from the window into the configuration; nothing reaches
    // the file until save().
    EXPECT_TRUE(config->GetWindowInfo(source.get()));
    ASSERT_TRUE(config->save());
    EXPECT_EQ(L"10", FileValue(L"general", L"x"));
    EXPECT_EQ(L"20", FileValue(L"general", L"y"));
    EXPECT_EQ(L"300", FileValue(L"general", L"CX"));
    EXPECT_EQ(L"200", FileValue(L"general", L"CY"));
    EXPECT_EQ(L"0", FileValue(L"settings", L"maximized"));

    // A maximised window sets the flag and keeps the stored rectangle.
    ShowWindow(source.get(), SW_SHOWMAXIMIZED);
    EXPECT_TRUE(config->GetWindowInfo(source.get()));
    ASSERT_TRUE(config->save());
    EXPECT_EQ(L"1", FileValue(L"settings", L"maximized"));
    EXPECT_EQ(L"300", FileValue(L"general", L"CX"));

    HostWindow target(0, 0, 50, 50);
    EXPECT_TRUE(config->SetWindowInfo(target.get()));
    EXPECT_TRUE(IsZoomed(target.get()));

    // Clearing the flag in the file while keeping the rectangle makes the next SetWindowInfo take
    // the normal path: x 10 and CX 300 put the right edge at 310.
    WriteFileValue(L"settings", L"maximized", L"0");
    ASSERT_TRUE(config->load());
    HostWindow restored(0, 0, 50, 50);
    EXPECT_TRUE(config->SetWindowInfo(restored.get()));
    EXPECT_TRUE(IsWindowVisible(restored.get()));
    const RECT r = restored.Rect();
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(20, r.top);
    EXPECT_EQ(300, r.right - r.left);
    EXPECT_EQ(200, r.bottom - r.top);

    HostWindow moved(0, 0, 50, 50);
    config->RestoreWindowRect(moved.get());
    EXPECT_TRUE(IsWindowVisible(moved.get()));
    EXPECT_EQ(300, moved.Rect().right - moved.Rect().left);
}

TEST_F(Settings, WindowWithoutStoredSizeIsMaximisedOnlyOnASmallScreen) {
    HostWindow window(5, 5, 80, 60);
    EXPECT_TRUE(config->GetWindowInfo(nullptr));  // not a window: nothing changes
    // With CX and CY still 0 there is no rectangle to apply, so SetWindowInfo decides by screen
    // width.
    EXPECT_TRUE(config->SetWindowInfo(window.get()));
    // The virtual screen of the test run is 1280 pixels wide, narrower than 1440.
    ASSERT_LT(GetSystemMetrics(SM_CXSCREEN), 1440);
    EXPECT_TRUE(IsZoomed(window.get()));

    HostWindow untouched(5, 5, 80, 60);
    // Unlike SetWindowInfo, RestoreWindowRect does nothing without a stored size: the window stays
    // hidden and 80 pixels wide.
    config->RestoreWindowRect(untouched.get());
    EXPECT_FALSE(IsWindowVisible(untouched.get()));
    EXPECT_EQ(80, untouched.Rect().right - untouched.Rect().left);
}

}  // namespace
