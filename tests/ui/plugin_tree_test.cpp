// The plugin tree of an attached window: attaching and detaching, relinking, deleting, copying,
// showing, disabling, and the exports' refusal of pointers that are no live plugins.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/ControlSupport.h"
#include "core/LibraryServices.h"
#include "core/PluginFactory.h"
#include "core/PluginTree.h"
#include "core/WindowContext.h"
#include "core/duResManager.h"
#include "core/duResource.h"
#include "core/duWindow.h"
#include "skin_fixture.h"

namespace {

using skintest::AttachedSkin;
using skintest::CursorFile;
using skintest::HostWindow;
using skintest::MemorySkin;
using skintest::SkinConfig;
using skintest::TraceRecorder;

// main
//   list (zorder 1)
//     item "first", label "a"
//     item2 "second"
//   side
const wchar_t kTree[] =
    L"<duwindow name=\"main\" width=\"200\" height=\"100\">"
    L" <duwindow name=\"list\" left=\"0\" top=\"0\" width=\"100\" height=\"100\">"
    L"  <duwindow name=\"item\" text=\"first\" left=\"5\" top=\"5\" width=\"50\" height=\"20\">"
    L"   <duwindow name=\"label\" text=\"a\"/><duwindow text=\"unnamed\"/>"
    L"  </duwindow>"
    L"  <duwindow name=\"other\" text=\"second\"/>"
    L" </duwindow>"
    L" <duwindow name=\"side\"/>"
    L"</duwindow>";

// Follows only the first-child and next-sibling links, so a wrong back link or parent does not
// show here; ExpectConsistent checks those. The order of the names is the sibling order, and an
// unnamed child gives an empty string.
std::vector<std::wstring> ChildNames(duPlugin* parent) {
    std::vector<std::wstring> names;
    for (duPlugin* child = parent->GetFirstChild(); child; child = child->GetNextSibling())
        names.push_back(child->GetName());
    return names;
}

// Checks the links of a whole subtree: sibling lists run both ways and every child names its parent.
void ExpectConsistent(duPlugin* parent) {
    // Starting from null demands that the first child has no previous sibling.
    duPlugin* previous = nullptr;
    for (duPlugin* child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
        EXPECT_EQ(child->GetParent(), parent);
        EXPECT_EQ(child->GetPreSibling(), previous);
        // Compared with the parent at each level, so after the recursion the whole subtree is
        // known to share the window of the plugin the check began with.
        EXPECT_EQ(child->GetHwnd(), parent->GetHwnd());
        ExpectConsistent(child);
        previous = child;
    }
    // Without children `previous` is still null, so an empty parent must have a null last child
    // too.
    EXPECT_EQ(parent->GetLastChild(), previous);
}

// A plugin that writes down the calls it gets, grafted into a live window as the tests need it.
class SpyPlugin : public duPluginBase {
    DU_DECLARE_CLASS(SpyPlugin)

public:
    // The spy only borrows the log. Tests declare the vector before the AttachedSkin, so it is
    // destroyed after the skin and calls made while the tree is torn down still find it.
    explicit SpyPlugin(std::vector<std::string>* log) : log_(log) {}

    // These overrides do nothing and write nothing, so the log holds just the events the tests
    // compare.
    void OnCreate() override {}
    void OnInit() override {}
    void DrawObject(HDC) override {}
    void OnMouseLeave(POINT pt) override {
        // The point comes first and the spy's own name last, as in "leave 9,19 focus".
        log_->push_back("leave " + std::to_string(pt.x) + "," + std::to_string(pt.y) + " " + Name());
    }
    void OnCaptureChanged(duPlugin* capturing) override {
        log_->push_back(std::string("capture ") + (capturing ? "plugin" : "none") + " " + Name());
    }
    void OnChildShow(duPlugin* child, BOOL visible) override {
        // Names the child that changed, not the spy that was told; hiding a child called focus
        // gives "childshow focus 0".
        log_->push_back("childshow " + Name(child) + " " + std::to_string(visible));
    }
    void OnChildDelete(duPlugin* plugin) override { log_->push_back("childdelete " + Name(plugin)); }

    // Puts a spy named `name` under `parent` of a live window, in its layers and name table.
    static SpyPlugin* Graft(duPlugin* parent, const wchar_t* name, std::vector<std::string>* log) {
        // Builds by hand what loading a skin does for its plugins. Name, window and zorder are set
        // first because the later steps use them: the layer list files the plugin by its zorder
        // and the name table by its name.
        auto* spy = new SpyPlugin(log);
        spy->SetName(name);
        spy->SetHwnd(parent->GetHwnd());
        // One layer above the parent, the same rule that loaded and copied plugins follow: under
        // side (1) a spy gets 2, and a spy under that one gets 3.
        spy->SetZorder(parent->GetZorder() + 1);
        AppendChild(parent, spy);
        RECT rect{10, 20, 30, 40};
        spy->SetRect(&rect);
        // Makes the spy a live plugin for Plugin_IsValid and the exports; without it they would
        // refuse the pointer.
        RegisterPlugin(spy);
        duWindowContext* context = duWindowContext::FromWindow(parent->GetHwnd());
        // The host is the way from the plugin back to its window context. It is set separately
        // from the window handle, so a graft needs both.
        spy->SetHost(context);
        context->zorderList().Insert(spy);
        context->RegisterName(spy);
        return spy;
    }

private:
    // Private, so a test can neither put a spy on the stack nor delete it directly; a spy goes
    // away with the tree it was grafted into.
    ~SpyPlugin() = default;
    std::string Name(duPlugin* plugin = nullptr) {
        // Null stands for the spy itself. Each wide character is narrowed to one char, which keeps
        // the text intact only for ASCII names such as those used here.
        const std::wstring name = (plugin ? plugin : this)->GetName();
        return std::string(name.begin(), name.end());
    }
    std::vector<std::string>* log_;
};

// Attaches the skin and checks the result from three sides: the links of the tree, the style's
// list of windows and the window's layers.
TEST(PluginTreeTest, AttachBuildsAConsistentTree) {
    AttachedSkin skin(SkinConfig(kTree));
    ASSERT_TRUE(skin.attached);
    duPlugin* root = skin[L"main"];
    ASSERT_NE(root, nullptr);
    ExpectConsistent(root);
    EXPECT_EQ(ChildNames(skin[L"list"]), (std::vector<std::wstring>{L"item", L"other"}));
    EXPECT_EQ(root->GetHwnd(), skin.window.hwnd());
    EXPECT_TRUE(root->IsCached());                                       // the root's OnInit ran
    EXPECT_EQ(skin[L"label"]->GetPluginByName(L"side"), skin[L"side"]);  // window-wide
    EXPECT_EQ(skin[L"label"]->GetPluginByName(L"nobody"), nullptr);
    EXPECT_NE(GetPropW(skin.window.hwnd(), L"SYSPLUGIN"), nullptr);

    duWindowManager* style = skin.skin.style();
    EXPECT_EQ(style->GetWindowCount(), 1);
    EXPECT_EQ(style->GetWindowByIndex(0), skin.window.hwnd());
    // An index past the end or below zero gives null, so callers can probe without knowing the
    // count.
    EXPECT_EQ(style->GetWindowByIndex(1), nullptr);
    EXPECT_EQ(style->GetWindowByIndex(-1), nullptr);

    // Every plugin of the tree is in the window's layers, the root alone at the bottom.
    duWindowContext* context = duWindowContext::FromWindow(skin.window.hwnd());
    const std::vector<duPlugin*> layered = context->zorderList().BottomUp();
    // Seven counts the unnamed plugin too. By layer: main in 0, list and side in 1, item and other
    // in 2, label and the unnamed one in 3.
    EXPECT_EQ(layered.size(), 7u);
    EXPECT_EQ(layered.front(), root);
    EXPECT_EQ(context->zorderList().LayerCount(), 4u);  // zorders 0, 1, 2, 3

    // A window is attached once.
    EXPECT_FALSE(WindowManager_Attach(style, skin.window.hwnd(), L"main"));
    EXPECT_EQ(skin[L"main"], root);
}

TEST(PluginTreeTest, ZorderLayersRunFromTheTop) {
    std::vector<duPlugin*> plugins;
    // The list takes raw pointers, so this vector keeps the plugins alive. It is declared before
    // the list and therefore outlives it.
    std::vector<du_ptr<duPluginBase>> owned;
    duZorderList list;
    // Indexes 0 to 5 get these zorders in turn. From the top that makes layer -1 with index 3,
    // layer 3 with 5 then 1, layer 1 with 2 then 0, and layer 0 with 4.
    for (int zorder : {1, 3, 1, -1, 0, 3}) {
        owned.push_back(CreatePlugin(L"duwindow"));
        owned.back()->SetZorder(zorder);
        plugins.push_back(owned.back().get());
        list.Insert(owned.back().get());
    }
    // -1 is the highest layer (unsigned); later plugins of a layer come first from the top.
    const std::vector<duPlugin*> top = {plugins[3], plugins[5], plugins[1], plugins[2], plugins[0], plugins[4]};
    EXPECT_EQ(list.TopDown(), top);
    const std::vector<duPlugin*> bottom = {plugins[4], plugins[0], plugins[2], plugins[1], plugins[5], plugins[3]};
    EXPECT_EQ(list.BottomUp(), bottom);
    // Index 3 is alone in its layer, so removing it also removes the layer and leaves 3, 1 and 0.
    // A second removal finds nothing and returns false.
    EXPECT_TRUE(list.Remove(plugins[3]));
    EXPECT_FALSE(list.Remove(plugins[3]));
    EXPECT_EQ(list.LayerCount(), 3u);  // the emptied layer went
    EXPECT_FALSE(list.Contains(plugins[3]));
}

TEST(PluginTreeTest, DestroyingTheWindowDestroysTheTree) {
    AttachedSkin skin(SkinConfig(kTree));
    ASSERT_TRUE(skin.attached);
    // After the window is destroyed these pointers serve only as addresses to ask Plugin_IsValid
    // about; they must not be dereferenced.
    duPlugin* root = skin[L"main"];
    duPlugin* label = skin[L"label"];
    // Kept in a local so that the lookup at the end can be made with the handle of a window that
    // no longer exists.
    const HWND hwnd = skin.window.hwnd();
    skin.window.Destroy();
    EXPECT_EQ(skin.window.destroyMessages, 1);  // the host's own procedure still saw it
    EXPECT_FALSE(Plugin_IsValid(root));
    EXPECT_FALSE(Plugin_IsValid(label));
    EXPECT_EQ(skin.skin.style()->GetWindowCount(), 0);
    EXPECT_EQ(GetPluginByName(hwnd, L"main"), nullptr);
}

TEST(PluginTreeTest, ReleasingTheStyleFirstLeavesAWorkingWindow) {
    // Held by a unique_ptr so that the style can be released in the middle of the test, before the
    // window goes.
    auto skin = std::make_unique<MemorySkin>(SkinConfig(kTree));
    HostWindow window;
    // Read before attaching, since attaching replaces the window procedure. The release has to put
    // exactly this value back.
    const LONG_PTR hostProc = GetWindowLongPtrW(window.hwnd(), GWLP_WNDPROC);
    ASSERT_TRUE(WindowManager_Attach(skin->style(), window.hwnd(), L"main"));
    duPlugin* root = GetPluginByName(window.hwnd(), L"main");
    EXPECT_NE(GetWindowLongPtrW(window.hwnd(), GWLP_WNDPROC), hostProc);

    skin.reset();  // ReleaseStyle while the window lives
    EXPECT_FALSE(Plugin_IsValid(root));
    EXPECT_EQ(GetPluginByName(window.hwnd(), L"main"), nullptr);
    EXPECT_EQ(GetPropW(window.hwnd(), L"SYSPLUGIN"), nullptr);
    EXPECT_EQ(GetWindowLongPtrW(window.hwnd(), GWLP_WNDPROC), hostProc);
    // Resizing sends messages to a window whose tree is already gone; they must reach the host's
    // procedure without touching freed plugins.
    SetWindowPos(window.hwnd(), nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    window.Destroy();
    EXPECT_EQ(window.destroyMessages, 1);
}

// A procedure that someone else puts above the library's.
WNDPROC g_below = nullptr;
// Global because a window procedure is a plain function and cannot carry state of the test with
// it.
int g_seen = 0;
LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ++g_seen;
    // Passing each message on keeps the chain whole: this procedure, then the library's, then the
    // host's.
    return CallWindowProcW(g_below, hwnd, message, wParam, lParam);
}

TEST(PluginTreeTest, SubclassedAfterUsTheWindowStillReachesItsProcedure) {
    auto skin = std::make_unique<MemorySkin>(SkinConfig(kTree));
    HostWindow window;
    ASSERT_TRUE(WindowManager_Attach(skin->style(), window.hwnd(), L"main"));
    // SetWindowLongPtrW returns the procedure it replaces. As the window is already attached, that
    // is the library's, so the order of attaching and subclassing matters here.
    g_below = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window.hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
    // The library's procedure is no longer the top one at this point. Putting the host's procedure
    // back now would cut CountingProc out of the chain, and the count below would stay at 0.
    skin.reset();
    // Cleared after the release, so that only the WM_NULL sent next is counted.
    g_seen = 0;
    SendMessageW(window.hwnd(), WM_NULL, 0, 0);
    EXPECT_EQ(g_seen, 1);
    window.Destroy();
    EXPECT_EQ(window.destroyMessages, 1);  // through the library's procedure to the host's
}

// Moves plugins step by step, each call starting from the order the last one left. Success returns
// the previous parent, so null can stand for a refusal.
TEST(PluginTreeTest, SetParentRelinks) {
    AttachedSkin skin(SkinConfig(kTree));
    ASSERT_TRUE(skin.attached);
    duPlugin* list = skin[L"list"];
    duPlugin* side = skin[L"side"];

    // Without a name: the first child of the new parent; the previous parent comes back.
    EXPECT_EQ(Plugin_SetParent(skin[L"label"], list, nullptr), skin[L"item"]);
    EXPECT_EQ(ChildNames(list), (std::vector<std::wstring>{L"label", L"item", L"other"}));
    // After a named child of the new parent, also when it is the last child.
    EXPECT_EQ(Plugin_SetParent(skin[L"label"], list, L"other"), list);
    EXPECT_EQ(ChildNames(list), (std::vector<std::wstring>{L"item", L"other", L"label"}));
    EXPECT_EQ(Plugin_SetParent(skin[L"label"], list, L"item"), list);
    EXPECT_EQ(ChildNames(list), (std::vector<std::wstring>{L"item", L"label", L"other"}));
    // A named plugin elsewhere in the window does not pull the plugin into its own parent's list.
    EXPECT_EQ(Plugin_SetParent(skin[L"other"], side, L"item"), list);
    EXPECT_EQ(ChildNames(side), (std::vector<std::wstring>{L"other"}));
    EXPECT_EQ(ChildNames(list), (std::vector<std::wstring>{L"item", L"label"}));
    ExpectConsistent(skin[L"main"]);

    // Refused: under itself, under a descendant, the root under its own tree, unknown pointers.
    EXPECT_EQ(Plugin_SetParent(list, list, nullptr), nullptr);
    // Allowing this would make item both ancestor and descendant of list: the parent chain would
    // loop and the branch would be cut off from the root.
    EXPECT_EQ(Plugin_SetParent(list, skin[L"item"], nullptr), nullptr);
    EXPECT_EQ(Plugin_SetParent(skin[L"main"], side, nullptr), nullptr);
    EXPECT_EQ(Plugin_SetParent(nullptr, list, nullptr), nullptr);
    EXPECT_EQ(Plugin_SetParent(list, nullptr, nullptr), nullptr);
    ExpectConsistent(skin[L"main"]);
}

TEST(PluginTreeTest, SetParentStaysInsideItsWindow) {
    AttachedSkin first(SkinConfig(kTree));
    AttachedSkin second(SkinConfig(kTree));
    ASSERT_TRUE(first.attached && second.attached);
    // Both windows hold plugins of the same names, so only the window they belong to can tell the
    // two trees apart.
    EXPECT_EQ(Plugin_SetParent(first[L"item"], second[L"list"], nullptr), nullptr);
    EXPECT_EQ(first[L"item"]->GetParent(), first[L"list"]);
}

TEST(PluginTreeTest, DeleteRemovesTheSubtreeFromTheWindow) {
    std::vector<std::string> log;
    AttachedSkin skin(SkinConfig(kTree));
    ASSERT_TRUE(skin.attached);
    duPlugin* item = skin[L"item"];
    // The one spy sits beneath item and holds the capture, so it reports losing it. Focus and hot
    // go to ordinary plugins, which write nothing, and no spy is a parent here.
    SpyPlugin* spy = SpyPlugin::Graft(item, L"spy", &log);
    duPlugin* label = skin[L"label"];
    duWindowContext* context = duWindowContext::FromWindow(skin.window.hwnd());
    context->set_focus(label);
    context->set_hot(item);
    context->set_capture(spy);

    // The result is 0 for the refused root and for a real deletion alike, so only Plugin_IsValid
    // shows which happened.
    EXPECT_EQ(Plugin_Delete(skin[L"main"]), 0);  // the root stays
    EXPECT_TRUE(Plugin_IsValid(skin[L"main"]));

    EXPECT_EQ(Plugin_Delete(item), 0);
    EXPECT_FALSE(Plugin_IsValid(item));
    EXPECT_FALSE(Plugin_IsValid(label));
    EXPECT_FALSE(Plugin_IsValid(spy));
    EXPECT_EQ(skin[L"item"], nullptr);
    EXPECT_EQ(skin[L"label"], nullptr);
    EXPECT_EQ(ChildNames(skin[L"list"]), (std::vector<std::wstring>{L"other"}));
    EXPECT_EQ(context->focus(), nullptr);
    EXPECT_EQ(context->hot(), nullptr);
    EXPECT_EQ(context->capture(), nullptr);
    // Seven loaded plugins and one spy make eight; item, label, the unnamed plugin and the spy
    // leave, so main, list, other and side remain.
    EXPECT_EQ(context->zorderList().TopDown().size(), 4u);
    EXPECT_EQ(log, (std::vector<std::string>{"capture none spy"}));
    ExpectConsistent(skin[L"main"]);
}

TEST(PluginTreeTest, DeleteTellsTheParentsFirst) {
    std::vector<std::string> log;
    AttachedSkin skin(SkinConfig(kTree));
    ASSERT_TRUE(skin.attached);
    SpyPlugin* parent = SpyPlugin::Graft(skin[L"side"], L"parent", &log);
    SpyPlugin* child = SpyPlugin::Graft(parent, L"child", &log);
    SpyPlugin::Graft(child, L"grandchild", &log);
    Plugin_Delete(child);
    // Each parent hears only of its direct child, from the top down: parent is told of child, then
    // child, still alive, is told of grandchild. side is told as well but is no spy.
    EXPECT_EQ(log, (std::vector<std::string>{"childdelete child", "childdelete grandchild"}));
    EXPECT_EQ(parent->GetFirstChild(), nullptr);
}

TEST(PluginTreeTest, CloneCopiesFromTheSkin) {
    TraceRecorder trace;
    AttachedSkin skin(SkinConfig(kTree));
    ASSERT_TRUE(skin.attached);
    duPlugin* item = skin[L"item"];
    duPlugin* list = skin[L"list"];
    // Makes the live plugin differ from its skin element, so the text of the copy shows which of
    // the two was read.
    item->SetText(L"changed");

    // The index is appended to every name in the copied subtree: item becomes item2 and label
    // becomes label2. A null `after` puts the copy first among the children.
    duPlugin* copy = Plugin_Clone(item, list, nullptr, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Plugin_IsValid(copy));
    EXPECT_STREQ(copy->GetName(), L"item2");
    EXPECT_STREQ(copy->GetText(), L"first");  // read from the skin, not from the source
    EXPECT_TRUE(copy->IsCached());            // OnInit ran
    EXPECT_EQ(skin[L"item2"], copy);
    EXPECT_EQ(skin[L"label2"], copy->GetFirstChild());
    EXPECT_STREQ(copy->GetLastChild()->GetName(), L"");  // unnamed plugins stay unnamed
    EXPECT_EQ(ChildNames(list), (std::vector<std::wstring>{L"item2", L"item", L"other"}));
    RECT rect{};
    Plugin_GetRect(copy, &rect);
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(copy->GetZorder(), list->GetZorder() + 1);
    EXPECT_TRUE(duWindowContext::FromWindow(skin.window.hwnd())->zorderList().Contains(copy->GetFirstChild()));

    // The same index again: the name is taken.
    EXPECT_EQ(Plugin_Clone(item, list, nullptr, 2), nullptr);
    // After a given child.
    duPlugin* third = Plugin_Clone(item, list, skin[L"other"], 3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(ChildNames(list), (std::vector<std::wstring>{L"item2", L"item", L"other", L"item3"}));
    EXPECT_EQ(list->GetLastChild(), third);
    // A copy of a copy is read from the same element.
    duPlugin* nested = Plugin_Clone(copy, skin[L"side"], nullptr, 7);
    ASSERT_NE(nested, nullptr);
    EXPECT_STREQ(nested->GetName(), L"item7");
    EXPECT_STREQ(nested->GetFirstChild()->GetName(), L"label7");
    ExpectConsistent(skin[L"main"]);
    EXPECT_TRUE(trace.Messages().empty());

    // Refused: `after` under another parent, unknown pointers.
    EXPECT_EQ(Plugin_Clone(item, list, skin[L"label"], 4), nullptr);
    EXPECT_EQ(Plugin_Clone(nullptr, list, nullptr, 5), nullptr);
    EXPECT_EQ(Plugin_Clone(item, nullptr, nullptr, 5), nullptr);
    // A refused copy must leave no entry behind in the name table.
    EXPECT_EQ(skin[L"item4"], nullptr);
    EXPECT_EQ(skin[L"item5"], nullptr);

    // A copy whose inner name is taken leaves the earlier plugin in the name table.
    skin[L"other"]->SetName(L"label9");
    // SetName alone does not move the plugin in the name table, as the lookup by the old name here
    // still relies on. It has to be registered again to take label9 before the copy asks for it.
    duWindowContext::FromWindow(skin.window.hwnd())->RegisterName(skin[L"other"]);
    // Unlike a clash of the outer name, a clash inside the subtree does not stop the copy: item9
    // is made, and its label is merely not found by name.
    ASSERT_NE(Plugin_Clone(item, list, nullptr, 9), nullptr);
    EXPECT_STREQ(skin[L"label9"]->GetText(), L"second");
    EXPECT_EQ(trace.Messages(), std::vector<std::wstring>{L"error: [label9] is repeated\n"});
}

TEST(PluginTreeTest, CloneIntoAnotherWindowIsRefused) {
    AttachedSkin first(SkinConfig(kTree));
    AttachedSkin second(SkinConfig(kTree));
    ASSERT_TRUE(first.attached && second.attached);
    EXPECT_EQ(Plugin_Clone(first[L"item"], second[L"list"], nullptr, 1), nullptr);
}

TEST(PluginTreeTest, SetVisibleNotifiesAndTakesFocusHotAndCaptureAway) {
    std::vector<std::string> log;
    AttachedSkin skin(SkinConfig(kTree));
    ASSERT_TRUE(skin.attached);
    SpyPlugin* parent = SpyPlugin::Graft(skin[L"side"], L"parent", &log);
    SpyPlugin* focus = SpyPlugin::Graft(parent, L"focus", &log);
    SpyPlugin* hot = SpyPlugin::Graft(parent, L"hot", &log);
    SpyPlugin* capture = SpyPlugin::Graft(parent, L"capture", &log);
    duWindowContext* context = duWindowContext::FromWindow(skin.window.hwnd());
    // Focus is kept twice, as a flag on the plugin and as a pointer in the context. Both are set
    // here, and both must be cleared when the parent is hidden.
    focus->SetFocus(TRUE);
    context->set_focus(focus);
    context->set_hot(hot);
    context->set_capture(capture);

    Plugin_SetVisible(parent, TRUE);  // unchanged: nothing at all
    EXPECT_TRUE(skin.window.notifications.empty());
    EXPECT_TRUE(log.empty());

    Plugin_SetVisible(parent, FALSE);
    EXPECT_FALSE(parent->IsVisible());
    // Hiding the parent leaves the child's own flag alone. IsVisible reads that flag, while
    // Plugin_IsVisible also takes the ancestors into account.
    EXPECT_TRUE(focus->IsVisible());
    EXPECT_FALSE(Plugin_IsVisible(focus));
    // One notification for the plugin that was switched, none for the children that vanish with
    // it.
    ASSERT_EQ(skin.window.notifications.size(), 1u);
    EXPECT_EQ(skin.window.notifications[0].plugin, parent);
    EXPECT_EQ(skin.window.notifications[0].code, static_cast<UINT>(DUM_SHOWCONTROL));
    EXPECT_EQ(skin.window.notifications[0].param1, 0);
    // The spies' rectangles start at (10, 20): the library leaves them at (9, 19).
    EXPECT_EQ(log, (std::vector<std::string>{"leave 9,19 focus", "leave 9,19 hot", "capture none capture"}));
    EXPECT_FALSE(focus->IsFocus());
    EXPECT_EQ(context->focus(), nullptr);
    EXPECT_EQ(context->hot(), nullptr);
    EXPECT_EQ(context->capture(), nullptr);

    // The parent's parent hears of it: a spy under a spy.
    log.clear();
    // Works under a hidden parent as well. The plugin lost the focus in the step before, so no
    // second leave is written.
    Plugin_SetVisible(focus, FALSE);
    EXPECT_EQ(log, (std::vector<std::string>{"childshow focus 0"}));
    EXPECT_EQ(skin.window.notifications.back().param1, 0);
    Plugin_SetVisible(parent, TRUE);
    EXPECT_EQ(skin.window.notifications.back().param1, 1);
    EXPECT_TRUE(Plugin_IsVisible(hot));
    // Showing the parent again does not undo the child's own hiding: hot reappears, but focus was
    // switched off itself.
    EXPECT_FALSE(Plugin_IsVisible(focus));
}

// The door: every plugin read into a window, at attaching or by a copy, has the window as its host;
// a pointer that is not a live plugin, or a plugin read into no window, has none.
TEST(PluginTreeTest, LoadedAndCopiedPluginsReachTheirWindowThroughTheirHost) {
    AttachedSkin skin(SkinConfig(kTree));
    ASSERT_TRUE(skin.attached);
    duWindowContext* context = duWindowContext::FromWindow(skin.window.hwnd());
    const std::vector<duPlugin*> loaded = CollectSubtree(context->root());
    ASSERT_EQ(loaded.size(), 7u);
    for (duPlugin* plugin : loaded) {
        EXPECT_EQ(AsPluginBase(plugin)->Host(), context) << plugin->GetName();
        // The host is asked for in two ways: Host() on a plugin known to be live, and
        // AttachedHostOf, which also has to cope with pointers that are not.
        EXPECT_EQ(AttachedHostOf(plugin), context);
    }
    // Copied to a parent other than the source's, so the whole subtree has to take its host from
    // the window it is put into.
    duPlugin* copy = Plugin_Clone(skin[L"item"], skin[L"side"], nullptr, 5);
    ASSERT_NE(copy, nullptr);
    for (duPlugin* plugin : CollectSubtree(copy))
        EXPECT_EQ(AsPluginBase(plugin)->Host(), context) << plugin->GetName();
    EXPECT_EQ(context->Resources(), skin.skin.style()->GetResManager());
    EXPECT_EQ(context->FindByName(L"label5"), copy->GetFirstChild());

    du_ptr<duPluginBase> loose = CreatePlugin(L"duwindow");
    RegisterPlugin(loose.get());  // valid, but read into no window
    EXPECT_EQ(loose->Host(), nullptr);
    EXPECT_EQ(AttachedHostOf(loose.get()), nullptr);
    // A block of zeros has no usable virtual table, so a virtual call through this pointer would
    // crash; it has to be turned away before that.
    alignas(8) char junk[64] = {};
    EXPECT_EQ(AttachedHostOf(reinterpret_cast<duPlugin*>(junk)), nullptr);
}

TEST(PluginTreeTest, SetVisibleNeedsAnAttachedWindow) {
    du_ptr<duPluginBase> loose = CreatePlugin(L"duwindow");
    RegisterPlugin(loose.get());  // valid, but in no window
    Plugin_SetVisible(loose.get(), FALSE);
    // Without a window the call does not even change the flag.
    EXPECT_TRUE(loose->IsVisible());
}

TEST(PluginTreeTest, SetDisable) {
    std::vector<std::string> log;
    AttachedSkin skin(SkinConfig(kTree));
    ASSERT_TRUE(skin.attached);
    SpyPlugin* spy = SpyPlugin::Graft(skin[L"side"], L"spy", &log);
    // Only a hot spy has something to lose, which is what brings about the leave entry when it is
    // disabled.
    duWindowContext::FromWindow(skin.window.hwnd())->set_hot(spy);

    EXPECT_EQ(Plugin_SetDisable(spy, FALSE), FALSE);  // unchanged
    EXPECT_EQ(Plugin_SetDisable(spy, TRUE), FALSE);   // the previous value
    EXPECT_TRUE(spy->IsDisable());
    EXPECT_EQ(log, (std::vector<std::string>{"leave 9,19 spy"}));
    // Asking for the state the plugin already has returns FALSE even though it is disabled, so the
    // result is the previous value only when something changed.
    EXPECT_EQ(Plugin_SetDisable(spy, TRUE), FALSE);
    EXPECT_EQ(Plugin_SetDisable(spy, FALSE), TRUE);
    EXPECT_FALSE(spy->IsDisable());
    EXPECT_EQ(log.size(), 1u);
}

TEST(PluginTreeTest, NotifyAsksTheHost) {
    AttachedSkin skin(SkinConfig(kTree));
    ASSERT_TRUE(skin.attached);
    // The host's answer is the sum of both parameters, so 40 and 2 must come back as 42; this
    // shows that the parameters go out and the result returns.
    skin.window.answer = [](const skintest::Notification& n) -> LRESULT { return n.param1 + n.param2; };
    EXPECT_EQ(controls::Notify(skin[L"item"], DUM_BTNCLICK, 40, 2), 42);
    ASSERT_EQ(skin.window.notifications.size(), 1u);
    EXPECT_EQ(skin.window.notifications[0].plugin, skin[L"item"]);
    EXPECT_EQ(skin.window.notifications[0].code, static_cast<UINT>(DUM_BTNCLICK));

    alignas(void*) unsigned char junk[512] = {};
    // The result is 0 and the host is not asked: the answer set above would have given 2 and a
    // second notification.
    EXPECT_EQ(controls::Notify(reinterpret_cast<duPlugin*>(junk), DUM_BTNCLICK, 1, 1), 0);
    EXPECT_EQ(skin.window.notifications.size(), 1u);
}

TEST(PluginTreeTest, HostValuesOfAPlugin) {
    AttachedSkin skin(SkinConfig(kTree));
    ASSERT_TRUE(skin.attached);
    duPlugin* item = skin[L"item"];
    // The two halves differ and the top bit is set, so cutting the value to 32 bits, swapping the
    // halves or extending a sign would show.
    Plugin_SetParam64(item, 0xFEDCBA9876543210ull);
    EXPECT_EQ(Plugin_GetParam64(item), 0xFEDCBA9876543210ull);
    EXPECT_EQ(Plugin_SetTabOrder(item, 4), 4);
    EXPECT_EQ(Plugin_GetTabOrder(item), 4);
    // The setter returns the value it stored, not the one before: 4 gives 4, and a negative order
    // such as -5 is raised to 0.
    EXPECT_EQ(Plugin_SetTabOrder(item, -5), 0);
    EXPECT_EQ(Plugin_GetTabOrder(item), 0);
}

// Every export that takes a plugin does nothing for a pointer that is not a live plugin.
TEST(PluginTreeTest, ExportsRefuseUnknownPlugins) {
    AttachedSkin skin(SkinConfig(kTree));
    ASSERT_TRUE(skin.attached);
    alignas(void*) unsigned char junk[512];
    std::fill(std::begin(junk), std::end(junk), 0xCD);
    // Taken while live and then deleted, so this address did belong to a plugin, unlike the filled
    // buffer.
    duPlugin* dead = skin[L"label"];
    Plugin_Delete(dead);
    // Three kinds of pointer: one that was never a plugin, one that no longer is, and null.
    for (duPlugin* bogus : {reinterpret_cast<duPlugin*>(junk), dead, static_cast<duPlugin*>(nullptr)}) {
        EXPECT_FALSE(Plugin_IsValid(bogus));
        EXPECT_FALSE(Plugin_IsVisible(bogus));
        EXPECT_EQ(Plugin_SetParent(bogus, skin[L"list"], nullptr), nullptr);
        EXPECT_EQ(Plugin_SetParent(skin[L"side"], bogus, nullptr), nullptr);
        Plugin_SetVisible(bogus, FALSE);
        EXPECT_EQ(Plugin_SetDisable(bogus, TRUE), FALSE);
        EXPECT_EQ(Plugin_Delete(bogus), 0);
        EXPECT_EQ(Plugin_Clone(bogus, skin[L"list"], nullptr, 9), nullptr);
        // Null is left out because as `after` it is a valid request for the first place, and the
        // copy would succeed.
        if (bogus) {
            EXPECT_EQ(Plugin_Clone(skin[L"item"], skin[L"list"], bogus, 9), nullptr);
        }
        RECT rect{};
        EXPECT_FALSE(Plugin_GetVisibleRect(bogus, &rect));
        // This call and the others without a result are checked only by coming back without a
        // crash.
        Plugin_GetRect(bogus, &rect);
        Plugin_Resize(bogus, &rect);
        EXPECT_FALSE(Plugin_Redraw(bogus, TRUE));
        EXPECT_EQ(Plugin_GetParam64(bogus), 0u);
        Plugin_SetParam64(bogus, 1);
        EXPECT_EQ(Plugin_SetTabOrder(bogus, 3), 0);
        EXPECT_EQ(Plugin_GetTabOrder(bogus), 0);
        EXPECT_EQ(ResManagerOfPlugin(bogus), nullptr);
    }
    // None of the refused calls may have left a trace in the live tree, such as an item9 or a
    // moved side.
    EXPECT_EQ(ChildNames(skin[L"list"]), (std::vector<std::wstring>{L"item", L"other"}));
    EXPECT_NE(ResManagerOfPlugin(skin[L"item"]), nullptr);
}

TEST(PluginTreeTest, CursorOfAPlugin) {
    const std::wstring theme =
        L"<theme><dscursor><cursor name=\"hand\" value=\"hand.cur\"/><cursor name=\"gone\" value=\"gone.cur\"/>"
        L"</dscursor></theme>";
    const std::wstring window =
        L"<duwindow name=\"main\" width=\"10\" height=\"10\"><duwindow name=\"a\" cursor=\"hand\"/>"
        L"<duwindow name=\"b\" cursor=\"gone\"/><duwindow name=\"c\" cursor=\"nosuchcursor\"/></duwindow>";
    // Only hand.cur is supplied. The theme also names gone.cur, so that cursor resource exists
    // without a loaded cursor behind it.
    MemorySkin skin(SkinConfig(window, theme), {{"hand.cur", CursorFile()}});
    HostWindow host;
    ASSERT_TRUE(WindowManager_Attach(skin.style(), host.hwnd(), L"main"));
    auto* hand = static_cast<duCursor*>(skin.style()->GetResManager()->GetResObj(L"hand", DURES_CURSOR));
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(hand->GetHCursor(), nullptr);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);

    EXPECT_TRUE(GetPluginByName(host.hwnd(), L"a")->OnSetCursor());
    EXPECT_EQ(GetCursor(), hand->GetHCursor());
    for (const wchar_t* name : {L"b", L"c", L"main"}) {  // empty cursor, unknown cursor, none
        // Set anew in each round, so that finding the arrow afterwards proves that OnSetCursor
        // changed the cursor and did not just leave it.
        SetCursor(hand->GetHCursor());
        EXPECT_TRUE(GetPluginByName(host.hwnd(), name)->OnSetCursor());
        EXPECT_EQ(GetCursor(), arrow) << testing::PrintToString(std::wstring(name));
    }
}

TEST(PluginTreeTest, WindowQueriesOfWindowsThatAreNotAttached) {
    HostWindow window;
    EXPECT_EQ(GetPluginByName(window.hwnd(), L"main"), nullptr);
    EXPECT_EQ(GetPluginByName(nullptr, L"main"), nullptr);
    EXPECT_EQ(GetFocusPlugin(window.hwnd()), nullptr);
    // Here -1 marks a window that is not attached.
    EXPECT_EQ(SetMaxTipWidth(window.hwnd(), 100), -1);
    // A "SYSPLUGIN" property that the library did not set is not trusted.
    SetPropW(window.hwnd(), L"SYSPLUGIN", reinterpret_cast<HANDLE>(0x1234));
    EXPECT_EQ(GetPluginByName(window.hwnd(), L"main"), nullptr);
    // The test set this property itself, so it also removes it before the window is destroyed.
    RemovePropW(window.hwnd(), L"SYSPLUGIN");
}

}  // namespace
