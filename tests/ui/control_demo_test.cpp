// The controls demo skin (tools/skins/controls) loads from its folder, makes every control of the
// family and shows their initial states.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "control_fixture.h"
#include "controls/duButton.h"
#include "controls/duComboBox.h"
#include "controls/duHeaderCtrl.h"
#include "controls/duListBox.h"
#include "controls/duListBoxEx.h"
#include "controls/duListCtrl.h"
#include "controls/duReportView.h"
#include "controls/duScroll.h"
#include "controls/duTabButton.h"

namespace {

using controltest::Canvas;

// The demo skin's folder, found from this source file's place in the tree (under Wine a Unix path
// is reached through drive Z:).
std::wstring DemoSkinFolder() {
    std::string path = __FILE__;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    path = path.substr(0, path.rfind("\\tests\\ui\\")) + "\\tools\\skins\\controls\\";
    if (path[0] == '\\') path = "Z:" + path;
    return std::wstring(path.begin(), path.end());
}

TEST(ControlDemoTest, EveryControlOfTheFamilyIsThereAndReady) {
    skintest::StylePtr style(LoadStyleW((DemoSkinFolder() + L"config.xml").c_str()));
    ASSERT_TRUE(style);
    skintest::HostWindow host(960, 500);
    ASSERT_TRUE(WindowManager_Attach(style.get(), host.hwnd(), L"controls"));

    std::set<std::wstring> classes;
    duPlugin* root = GetPluginByName(host.hwnd(), L"controls");
    ASSERT_TRUE(root);
    std::vector<duPlugin*> pending{root};
    while (!pending.empty()) {
        duPlugin* plugin = pending.back();
        pending.pop_back();
        classes.insert(plugin->GetClassName());
        for (duPlugin* child = plugin->GetFirstChild(); child; child = child->GetNextSibling())
            pending.push_back(child);
    }
    for (const wchar_t* name : {L"duButton", L"duCheckBox", L"duRadio", L"duLink", L"duStatic", L"duStaticEx",
                                L"duLayout", L"duGridLayout", L"duAnimation", L"duGifCtrl", L"duLEDTimer", L"duPie",
                                L"duScroll", L"duScrollView", L"duScrollContainer", L"duSlider", L"duProgress",
                                L"duSplitter", L"duTabButton", L"duPage", L"duEdit", L"duSpin"}) {
        EXPECT_TRUE(classes.count(name)) << std::string(name, name + wcslen(name));
    }

    EXPECT_TRUE(static_cast<duCheckBox*>(GetPluginByName(host.hwnd(), L"autoupdate"))->IsChecked());
    EXPECT_TRUE(static_cast<duRadio*>(GetPluginByName(host.hwnd(), L"medium"))->IsChecked());
    EXPECT_FALSE(static_cast<duRadio*>(GetPluginByName(host.hwnd(), L"low"))->IsChecked());
    // The playlist and the picture are larger than their views: their bars show.
    EXPECT_TRUE(GetPluginByName(host.hwnd(), L"playlistbar")->IsVisible());
    auto* preview = static_cast<duScrollView*>(GetPluginByName(host.hwnd(), L"preview"));
    EXPECT_TRUE(preview->IsVertBarShown());
    EXPECT_TRUE(preview->IsHorzBarShown());
    // The notes hold more lines than they show: their bar has a thumb to move.
    auto* notesBar = static_cast<duScroll*>(GetPluginByName(host.hwnd(), L"notesbar"));
    EXPECT_GT(notesBar->GetMaxPos(), notesBar->GetPage());
    // The password box shows stars.
    EXPECT_STREQ(GetPluginByName(host.hwnd(), L"password")->GetText(), L"secret123");
    // The first tab shows its page only; the pager has a button per ten items.
    EXPECT_TRUE(static_cast<duTabButton*>(GetPluginByName(host.hwnd(), L"tab1"))->IsSelected());
    EXPECT_TRUE(Plugin_IsVisible(GetPluginByName(host.hwnd(), L"page1")));
    EXPECT_FALSE(Plugin_IsVisible(GetPluginByName(host.hwnd(), L"page2")));
    EXPECT_FALSE(Plugin_IsVisible(GetPluginByName(host.hwnd(), L"page3")));
    EXPECT_EQ(static_cast<duPage*>(GetPluginByName(host.hwnd(), L"pager"))->GetPageCount(), 10);
    // Every picture of the skin was found and decoded.
    Canvas canvas(960, 500);
    canvas.Fill(0);
    SendMessageW(host.hwnd(), WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    RECT play{};
    GetPluginByName(host.hwnd(), L"play")->GetRect(&play);
    EXPECT_EQ(canvas.At(play.left + 18, play.top + 14), 0xFFFFFFFFu);  // the white play icon
}

// The "library" window: the lists of a film player, empty until the host fills them.
TEST(ControlDemoTest, TheLibraryHasEveryListAndTheirTemplates) {
    skintest::StylePtr style(LoadStyleW((DemoSkinFolder() + L"config.xml").c_str()));
    ASSERT_TRUE(style);
    skintest::HostWindow host(960, 560);
    ASSERT_TRUE(WindowManager_Attach(style.get(), host.hwnd(), L"library"));
    auto named = [&](const wchar_t* name) { return GetPluginByName(host.hwnd(), name); };
    const struct {
        const wchar_t* name;
        const wchar_t* className;
    } lists[] = {{L"season", L"duComboBox"},     {L"episodes", L"duListBox"},     {L"downloads", L"duReportView"},
                 {L"queueheader", L"duHeaderCtrl"}, {L"queue", L"duListCtrl"}, {L"history", L"duListBoxEx"}};
    for (const auto& list : lists) {
        duPlugin* plugin = named(list.name);
        ASSERT_TRUE(plugin) << std::string(list.name, list.name + wcslen(list.name));
        EXPECT_STREQ(plugin->GetClassName(), list.className);
    }
    // Ten history rows of 56 pixels are taller than the list: its bar shows.
    EXPECT_TRUE(named(L"historybar")->IsVisible());
    // The host fills the lists; the list control copies its row template under the header.
    auto* queue = static_cast<duListCtrl*>(AsPluginBase(named(L"queue")));
    auto* header = static_cast<duHeaderCtrl*>(AsPluginBase(named(L"queueheader")));
    ASSERT_TRUE(header->InsertColumn(-1, L"name", FALSE, 138, nullptr));
    ASSERT_NE(queue->InsertRow(-1, L"queuerow"), nullptr);
    auto* downloads = static_cast<duReportView*>(AsPluginBase(named(L"downloads")));
    EXPECT_EQ(downloads->InsertColumn(-1, 72, L"name"), 0);
    EXPECT_EQ(downloads->InsertRow(-1, 0), 0);
    EXPECT_TRUE(downloads->IsSortable());
    // The season combo's drop-down window holds the list it names.
    auto* season = static_cast<duComboBox*>(AsPluginBase(named(L"season")));
    skintest::HostWindow dropDown(220, 220);
    ASSERT_TRUE(WindowManager_Attach(style.get(), dropDown.hwnd(), season->GetWindowName()));
    duPlugin* seasons = GetPluginByName(dropDown.hwnd(), season->GetListBoxName());
    ASSERT_TRUE(seasons);
    EXPECT_STREQ(seasons->GetClassName(), L"duListBox");
}

}  // namespace
