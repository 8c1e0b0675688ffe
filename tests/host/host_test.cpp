// A host as the player builds it: compiled against include/ only, linked to the import library of
// TesselUI.dll. Every call below goes through an export or a vtable slot, so a wrong export name or
// a shifted slot fails here.
#include <tesselui/TesselUI.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "TestZip.h"

namespace {

// The smallest skin with a parent and a child. The text is written as two character references
// outside ASCII, so it must pass through the XML parser and come back as two wide characters. The
// child's position, size and alpha are checked one by one below.
const wchar_t kConfig[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
    L"<directui version=\"1.0\">\n"
    L" <theme name=\"t\"/>\n"
    L" <ducontrol>\n"
    L"  <duwindow name=\"main\" width=\"300\" height=\"200\" text=\"&#x4E0B;&#x8F7D;\">\n"
    L"   <duwindow name=\"inner\" left=\"10\" top=\"20\" width=\"50\" height=\"40\" alpha=\"128\"/>\n"
    L"  </duwindow>\n"
    L" </ducontrol>\n"
    L"</directui>\n";

// Owns a plain top-level window that is never shown. The fixture holds it by pointer so that a
// test can destroy it early and look at what is left.
class HostWindow {
public:
    HostWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"LumoraHostTest";
        // The result is not checked: from the second window in a process on, the class is already
        // registered and this call fails, while the class from the first call still serves.
        RegisterClassW(&wc);
        hwnd_ = CreateWindowExW(0, L"LumoraHostTest", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                wc.hInstance, nullptr);
    }
    ~HostWindow() {
        if (hwnd_) DestroyWindow(hwnd_);
    }
    HWND get() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

// Loads the skin from a zip in memory. The window is created with the fixture object, before SetUp
// runs, and is not attached: a test that needs plugins attaches it itself.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The archive holds one entry, config.xml, which is the name the library looks for as the
        // skin's description.
        archive_ = MakeTestZip({{"config.xml", Utf16Le(kConfig)}});
        ASSERT_FALSE(archive_.empty());
        style_ = LoadStyleZipMemory(archive_.data(), static_cast<int>(archive_.size()));
        ASSERT_NE(style_, nullptr);
    }
    void TearDown() override {
        // The window goes first, because an attached window has plugins built from the style. If a
        // test has already destroyed it, this does nothing.
        window_.reset();
        EXPECT_EQ(ReleaseStyle(style_), TRUE);
    }

    std::string archive_;  // must outlive the style
    duWindowManager* style_ = nullptr;
    std::unique_ptr<HostWindow> window_ = std::make_unique<HostWindow>();
};

// Works on the manager alone; no window is attached, so the window count must be 0 although the
// fixture's window exists.
TEST_F(HostTest, ManagerOperationsThroughTheVtable) {
    EXPECT_STREQ(style_->GetClassName(), L"duWindowManager");
    // A skin loaded from memory has no folder, and this fixed text stands in its place.
    EXPECT_STREQ(style_->GetSkinPath(), L"Memory\\");
    EXPECT_NE(style_->GetResManager(), nullptr);
    EXPECT_EQ(style_->Reserved(1, 2, 3), 0);
    EXPECT_EQ(style_->GetWindowCount(), 0);

    HGLOBAL block = nullptr;
    IStream* stream = nullptr;
    // The entry is stored as config.xml and asked for in capitals, so the lookup must ignore case.
    ASSERT_TRUE(style_->OpenFile(L"CONFIG.XML", &block, &stream));
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    // The array's size counts the closing null character, which is not in the file; the 2 added
    // bytes are the mark that Utf16Le puts in front.
    EXPECT_EQ(stat.cbSize.QuadPart, sizeof(kConfig) - sizeof(wchar_t) + 2);  // text plus byte-order mark
    // The block and the stream come from one OpenFile call and are given back together.
    style_->CloseFile(block, stream);
    EXPECT_FALSE(style_->OpenFile(L"missing.png", &block, &stream));

    void* unknown = nullptr;
    EXPECT_EQ(style_->QueryInterface(IID_IDirectUIObject, &unknown), S_OK);
    // COM calls go through the IDispatch base, so the returned address is compared with that base
    // and not with the derived pointer.
    EXPECT_EQ(unknown, static_cast<IDispatch*>(style_));
    UINT count = 0;
    EXPECT_EQ(style_->GetTypeInfoCount(&count), S_OK);
    // By the rules of IDispatch the count is 0 or 1; 1 says that the object offers type
    // information.
    EXPECT_EQ(count, 1u);
}

// Attaches a window, reads the child's attributes through its virtual functions, changes some of
// them, and finally destroys the window to see the tree go with it.
TEST_F(HostTest, AttachAndUsePluginsThroughTheVtable) {
    HWND hwnd = window_->get();
    ASSERT_NE(hwnd, nullptr);
    // An unknown window name is refused, and the refusal must leave the host window free for the
    // real attach on the next line.
    EXPECT_FALSE(WindowManager_Attach(style_, hwnd, L"nosuchwindow"));
    ASSERT_TRUE(WindowManager_Attach(style_, hwnd, L"main"));
    EXPECT_EQ(style_->GetWindowCount(), 1);
    EXPECT_EQ(style_->GetWindowByIndex(0), hwnd);

    duPlugin* root = GetPluginByName(hwnd, L"main");
    duPlugin* inner = GetPluginByName(hwnd, L"inner");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(Plugin_IsValid(inner));

    EXPECT_STREQ(inner->GetClassName(), L"duWindow");
    // The type is the element's name as written in the skin, in lower case, while the class name
    // above is the library's own spelling.
    EXPECT_STREQ(inner->GetType(), L"duwindow");
    EXPECT_STREQ(inner->GetName(), L"inner");
    EXPECT_STREQ(root->GetText(), L"\x4E0B\x8F7D");
    EXPECT_EQ(root->GetTextLength(), 2);
    EXPECT_EQ(inner->GetParent(), root);
    EXPECT_EQ(root->GetFirstChild(), inner);
    EXPECT_EQ(root->GetLastChild(), inner);
    EXPECT_EQ(inner->GetHwnd(), hwnd);
    EXPECT_EQ(inner->GetAlpha(), 128);
    EXPECT_EQ(inner->GetPosLeft(), 10);
    EXPECT_EQ(inner->GetPosHeight(), 40);
    EXPECT_EQ(inner->GetZorder(), 1);
    EXPECT_EQ(inner->GetState(), DU_STATE_NORMAL);
    EXPECT_EQ(inner->GetPluginByName(L"main"), root);

    RECT rc{};
    inner->GetRect(&rc);
    // The rectangle is left 10 plus width 50 and top 20 plus height 40, so right and bottom are
    // both 60. The root starts at 0, so the child's offsets are also its window coordinates.
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.top, 20);
    EXPECT_EQ(rc.right, 60);
    EXPECT_EQ(rc.bottom, 60);

    inner->SetText(L"hello");
    EXPECT_STREQ(inner->GetText(), L"hello");
    inner->SetVisible(FALSE);
    EXPECT_FALSE(inner->IsVisible());
    EXPECT_FALSE(Plugin_IsVisible(inner));
    // Focus and state are set one after the other on a hidden plugin; gaining focus must not
    // replace the state that was set.
    inner->SetState(DU_STATE_OVER);
    inner->SetFocus(TRUE);
    EXPECT_EQ(inner->GetState(), DU_STATE_OVER);

    // The value fills all 64 bits, so a loss of either half on the way in or out would show, also
    // in a 32-bit build.
    Plugin_SetParam64(inner, 0x123456789ABCDEF0ull);
    EXPECT_EQ(Plugin_GetParam64(inner), 0x123456789ABCDEF0ull);
    // A negative order is not stored: the call returns 0 and the order reads as 0 afterwards.
    EXPECT_EQ(Plugin_SetTabOrder(inner, -5), 0);
    EXPECT_EQ(Plugin_GetTabOrder(inner), 0);

    // The window's tree dies with the window.
    window_.reset();
    // The pointer no longer leads to a live plugin. It may only be handed to the validity check,
    // not used for a call.
    EXPECT_FALSE(Plugin_IsValid(inner));
    // No detach call is needed: destroying the window also takes it off the manager's list.
    EXPECT_EQ(style_->GetWindowCount(), 0);
}

// Bad input to an export must come back as null, FALSE or 0, without a crash. The loaders get
// null, empty and missing paths as well as a memory block with no address or no length.
TEST(HostExports, RefuseBadArguments) {
    EXPECT_EQ(LoadStyleW(nullptr), nullptr);
    EXPECT_EQ(LoadStyleW(L""), nullptr);
    EXPECT_EQ(LoadStyleA("C:\\no\\such\\folder\\config.xml"), nullptr);
    EXPECT_EQ(LoadStyleZipW(L"C:\\no\\such.zip", nullptr), nullptr);
    EXPECT_EQ(LoadStyleZipMemory(nullptr, 10), nullptr);
    EXPECT_EQ(LoadStyleZipMemory("x", 0), nullptr);
    EXPECT_EQ(ReleaseStyle(nullptr), FALSE);
    EXPECT_EQ(WindowManager_Attach(nullptr, nullptr, L"main"), FALSE);
    EXPECT_EQ(GetPluginByName(nullptr, L"x"), nullptr);

    // A pointer that was never a plugin is refused by every export that checks the registry.
    alignas(void*) unsigned char junk[256] = {};
    // The buffer is zeroed and aligned for a pointer. A virtual call through it would read a null
    // vtable and crash, so returning at all proves that the pointer was checked first.
    auto* bogus = reinterpret_cast<duPlugin*>(junk);
    EXPECT_FALSE(Plugin_IsValid(bogus));
    EXPECT_EQ(Plugin_SetParent(bogus, bogus, nullptr), nullptr);
    // This export returns nothing; coming back from it is the check.
    Plugin_SetVisible(bogus, FALSE);
    EXPECT_EQ(Plugin_SetDisable(bogus, TRUE), FALSE);
    EXPECT_EQ(Plugin_Delete(bogus), 0);
    EXPECT_EQ(Plugin_Clone(bogus, bogus, nullptr, 1), nullptr);
    RECT rc{};
    EXPECT_FALSE(Plugin_GetVisibleRect(bogus, &rc));
    Plugin_Resize(bogus, nullptr);
    EXPECT_FALSE(Plugin_Redraw(nullptr, TRUE));
}

// Every export by its undecorated name, as a host that loads the library at run time finds it.
TEST(HostExports, AllThirtyOneNamesAreExported) {
    // clang-format off
    const char* const names[] = {
        "LoadStyleA",           "LoadStyleW",           "LoadStyleZipA",        "LoadStyleZipW",
        "LoadResourceStyleZipW", "LoadStyleZipMemory",  "ReleaseStyle",         "WindowManager_Attach",
        "GetPluginByName",      "GetFocusPlugin",       "SetFocusPlugin",       "SetMaxTipWidth",
        "MatchString",          "DrawByStyle",          "Plugin_SetParent",     "Plugin_IsValid",
        "Plugin_IsVisible",     "Plugin_GetVisibleRect", "Plugin_Redraw",       "Plugin_GetRect",
        "Plugin_SetVisible",    "Plugin_Resize",        "Plugin_Delete",        "Plugin_Clone",
        "Plugin_SetDisable",    "Plugin_GetParam64",    "Plugin_SetParam64",    "Plugin_SetTabOrder",
        "Plugin_GetTabOrder",   "Plugin_TrackPopupMenu", "Plugin_EndMenu",
    };
    // clang-format on
    HMODULE library = GetModuleHandleW(L"TesselUI.dll");
    // The library is already loaded, as this program is linked to it. The handle is only looked up
    // and adds no reference, so it is not freed.
    ASSERT_NE(library, nullptr);
    for (const char* name : names)
        EXPECT_NE(GetProcAddress(library, name), nullptr) << name;
}

// The notification record as every host reads it: three 32-bit fields on 32-bit Windows, pointer-sized
// parameters on 64-bit Windows.
static_assert(sizeof(DUNOTIFY) == 3 * sizeof(void*), "DUNOTIFY layout");
// With 8-byte pointers the parameters lie at 8 and 16 and the record takes 24 bytes, so 4 bytes of
// padding follow the 32-bit code. With 4-byte pointers they lie at 4 and 8 and there is no
// padding.
static_assert(offsetof(DUNOTIFY, param1) == sizeof(void*) && offsetof(DUNOTIFY, param2) == 2 * sizeof(void*),
              "DUNOTIFY layout");

// A host window that answers the library's notifications and keeps them.
struct Notified {
    duPlugin* plugin;
    // A copy of the record, not a pointer to it, so the checks can read it after the message has
    // returned.
    DUNOTIFY notify;
};
// A global, because the window procedure gets no pointer to the test. Other messages add to it
// too, so a test clears it just before the input it wants to see.
std::vector<Notified> g_notified;

// Records each notification in the order of arrival: wParam carries the plugin and lParam points
// to the record.
LRESULT CALLBACK NotifiedHostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DIRECTUI_NOTIFY) {
        g_notified.push_back(Notified{reinterpret_cast<duPlugin*>(wParam), *reinterpret_cast<DUNOTIFY*>(lParam)});
        // Counted after the new entry is stored, so the first answer is 1001 and the second 1002:
        // non-zero and different each time.
        return 1000 + static_cast<LRESULT>(g_notified.size());
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// One red box on an otherwise unstyled window. It covers x 10 to 60 and y 10 to 40, so a test can
// pick points inside and outside it both for the mouse and for pixels.
const wchar_t kStyledConfig[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
    L"<directui version=\"1.0\">\n"
    L" <theme><dsstyle><style name=\"fill\"><rect state=\"all\" bfill=\"true\" fillcolor=\"RGB(255,0,0)\"/></style>"
    L"</dsstyle></theme>\n"
    L" <ducontrol>\n"
    L"  <duwindow name=\"main\" width=\"200\" height=\"100\">\n"
    L"   <duwindow name=\"box\" style=\"fill\" left=\"10\" top=\"10\" width=\"50\" height=\"30\"/>\n"
    L"   <duwindow name=\"row\" left=\"0\" top=\"50\" width=\"200\" height=\"20\"/>\n"
    L"  </duwindow>\n"
    L" </ducontrol>\n"
    L"</directui>\n";

// Goes through the exports as a host would: load, attach, send input, paint, change the tree and
// release.
TEST(HostExports, TheWholeTableFromOutside) {
    TempDir dir;
    // The same skin is written twice, as a zip with a password and as a plain file, to serve the
    // zip loaders and the folder loaders.
    ASSERT_TRUE(WriteTestZip(dir / L"skin.zip", {{"config.xml", Utf16Le(kStyledConfig)}}, "pw"));
    ASSERT_TRUE(WriteBytes(dir / L"config.xml", Utf16Le(kStyledConfig)));
    std::string zipAnsi(dir.path().begin(), dir.path().end());
    // The name is appended directly, so the folder's path must already end in a separator.
    zipAnsi += "skin.zip";
    // No file of this name is written. The folder loaders take only the folder from the path and
    // find config.xml there.
    const std::wstring folderFile = dir / L"anything.txt";
    std::string folderAnsi(folderFile.begin(), folderFile.end());

    // Every loader gives a skin whose window attaches.
    duWindowManager* styles[] = {
        LoadStyleW(folderFile.c_str()),
        LoadStyleA(folderAnsi.c_str()),
        LoadStyleZipW((dir / L"skin.zip").c_str(), "pw"),
        LoadStyleZipA(zipAnsi.c_str(), "pw"),
        LoadResourceStyleZipW((dir / L"skin.zip").c_str(), L"ignored", "pw"),
    };
    WNDCLASSW wc{};
    wc.lpfnWndProc = NotifiedHostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LumoraNotifiedHost";
    RegisterClassW(&wc);
    // For every style the window is destroyed before the style is released, since its plugins were
    // built from that style.
    for (duWindowManager* style : styles) {
        ASSERT_NE(style, nullptr);
        HWND hwnd = CreateWindowExW(0, L"LumoraNotifiedHost", L"host", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                    wc.hInstance, nullptr);
        EXPECT_TRUE(WindowManager_Attach(style, hwnd, L"main"));
        EXPECT_NE(GetPluginByName(hwnd, L"box"), nullptr);
        DestroyWindow(hwnd);
        EXPECT_TRUE(ReleaseStyle(style));
    }

    duWindowManager* style = LoadStyleZipW((dir / L"skin.zip").c_str(), "pw");
    ASSERT_NE(style, nullptr);
    HWND hwnd = CreateWindowExW(0, L"LumoraNotifiedHost", L"host", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                wc.hInstance, nullptr);
    // Attaches through the manager's own virtual function, where the loop above used the export.
    ASSERT_TRUE(style->Attach(hwnd, L"main"));
    RECT client{};
    GetClientRect(hwnd, &client);
    // The window was created 300 wide. A popup without a frame has a client area as large as the
    // window, so 200 is the width of the skin's root.
    EXPECT_EQ(client.right, 200);  // placed and sized by the skin
    duPlugin* root = GetPluginByName(hwnd, L"main");
    duPlugin* box = GetPluginByName(hwnd, L"box");
    duPlugin* row = GetPluginByName(hwnd, L"row");

    // Real input reaches the host as notifications; its answers go back to the library.
    g_notified.clear();
    // The point (20, 20) lies inside the box. SendMessage returns only after the message is
    // handled, so the notifications are in the list by the next check.
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    // Stops the test if fewer than three arrived, because the entries 0 to 2 are read below;
    // further ones are allowed.
    ASSERT_GE(g_notified.size(), 3u);
    EXPECT_EQ(g_notified[0].plugin, box);
    EXPECT_EQ(g_notified[0].notify.code, static_cast<UINT>(DUM_MOUSEIN));
    EXPECT_EQ(g_notified[0].notify.param1, 20);
    EXPECT_EQ(g_notified[1].notify.code, static_cast<UINT>(DUM_MOUSELDOWN));
    // Pressing the button also gives the box the focus, and the host hears of the press before the
    // focus.
    EXPECT_EQ(g_notified[2].notify.code, static_cast<UINT>(DUM_SETFOCUS));
    EXPECT_EQ(GetFocusPlugin(hwnd), box);
    SetFocusPlugin(hwnd, row);
    EXPECT_EQ(GetFocusPlugin(hwnd), row);
    EXPECT_FALSE(box->IsFocus());

    // The call returns the width that was set before. -1 stands for no limit so far, and the
    // second call gets back the 300 of the first.
    EXPECT_EQ(SetMaxTipWidth(hwnd, 300), -1);
    EXPECT_EQ(SetMaxTipWidth(hwnd, 200), 300);

    // Painting: into a DIB of our own through WM_PAINT, then the style drawn by name.
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so row y starts at pixel y * 200. At 32 bits
    // a pixel, rows need no padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -100, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    // The device context travels in wParam, so the library paints into the bitmap and not onto the
    // hidden window.
    SendMessageW(hwnd, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    // GDI may hold drawing calls back in a batch; without the flush, the bits read directly below
    // could be out of date.
    GdiFlush();
    auto pixel = [bits](int x, int y) { return static_cast<const DWORD*>(bits)[y * 200 + x]; };
    // A pixel reads as alpha, red, green, blue from the high byte down, so this is opaque red. The
    // next check, outside the box, finds the bitmap still at its initial zeros.
    EXPECT_EQ(pixel(20, 20), 0xFFFF0000u);
    EXPECT_EQ(pixel(100, 20), 0u);
    RECT area{100, 10, 120, 20};
    // The area starts at x 100, well clear of the box that ends at 60, so the red at (110, 15)
    // comes from this call.
    DrawByStyle(root, L"fill", dc, &area, DU_STATE_NORMAL, nullptr, 255);
    GdiFlush();
    EXPECT_EQ(pixel(110, 15), 0xFFFF0000u);
    // The old bitmap goes back first, because a bitmap cannot be deleted while it is selected into
    // a device context.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
    EXPECT_TRUE(Plugin_Redraw(box, TRUE));

    // The tree operations.
    RECT rect{};
    EXPECT_TRUE(Plugin_GetVisibleRect(box, &rect));
    EXPECT_EQ(rect.left, 10);
    Plugin_SetVisible(box, FALSE);
    EXPECT_FALSE(Plugin_IsVisible(box));
    Plugin_SetVisible(box, TRUE);
    RECT parentRect{0, 0, 100, 100};
    // The row has a fixed left of 0 and a width of 200, so a parent rectangle only 100 wide does
    // not shrink it: its right edge stays at 200.
    Plugin_Resize(row, &parentRect);
    Plugin_GetRect(row, &rect);
    EXPECT_EQ(rect.right, 200);
    // Returns the former state: enabled before the first call, disabled before the second.
    EXPECT_EQ(Plugin_SetDisable(row, TRUE), FALSE);
    EXPECT_EQ(Plugin_SetDisable(row, FALSE), TRUE);
    duPlugin* copy = Plugin_Clone(box, root, row, 7);
    ASSERT_NE(copy, nullptr);
    // The copy is named after its source with the given number added: box and 7 give box7.
    EXPECT_STREQ(copy->GetName(), L"box7");
    // Returns the former parent, here the root under which the copy was made.
    EXPECT_EQ(Plugin_SetParent(copy, row, nullptr), root);
    EXPECT_EQ(copy->GetParent(), row);
    // Deleting returns 0 for a pointer that is no plugin as well, so it is the validity check on
    // the next line that shows the copy is gone.
    EXPECT_EQ(Plugin_Delete(copy), 0);
    EXPECT_FALSE(Plugin_IsValid(copy));

    // Popup menus come with the menu controls: none can be shown from this skin.
    EXPECT_EQ(Plugin_TrackPopupMenu(hwnd, style, L"main", L"nomenu", 0, 0, 0), 0);
    EXPECT_EQ(Plugin_EndMenu(), 0);

    DestroyWindow(hwnd);
    EXPECT_TRUE(ReleaseStyle(style));
}

// The question mark stands for one character or none: it covers the b of abc and the gap in ac,
// but not the two characters in abbc. A null pattern matches nothing and is not an error.
TEST(HostExports, MatchString) {
    EXPECT_TRUE(MatchString(L"a?c", L"abc"));
    EXPECT_TRUE(MatchString(L"a?c", L"ac"));
    EXPECT_FALSE(MatchString(L"a?c", L"abbc"));
    EXPECT_FALSE(MatchString(nullptr, L"x"));
}

}  // namespace
