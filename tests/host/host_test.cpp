// A host as the player builds it: compiled against include/ only, linked to the import library of
// TesselUI.dll. Every call below goes through an export or a vtable slot, so a wrong export name or
// a shifted slot fails here.
#include <tesselui/TesselUI.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestZip.h"

namespace {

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

class HostWindow {
public:
    HostWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"LumoraHostTest";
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

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        archive_ = MakeTestZip({{"config.xml", Utf16Le(kConfig)}});
        ASSERT_FALSE(archive_.empty());
        style_ = LoadStyleZipMemory(archive_.data(), static_cast<int>(archive_.size()));
        ASSERT_NE(style_, nullptr);
    }
    void TearDown() override {
        window_.reset();
        EXPECT_EQ(ReleaseStyle(style_), TRUE);
    }

    std::string archive_;  // must outlive the style
    duWindowManager* style_ = nullptr;
    std::unique_ptr<HostWindow> window_ = std::make_unique<HostWindow>();
};

TEST_F(HostTest, ManagerOperationsThroughTheVtable) {
    EXPECT_STREQ(style_->GetClassName(), L"duWindowManager");
    EXPECT_STREQ(style_->GetSkinPath(), L"Memory\\");
    EXPECT_NE(style_->GetResManager(), nullptr);
    EXPECT_EQ(style_->Reserved(1, 2, 3), 0);
    EXPECT_EQ(style_->GetWindowCount(), 0);

    HGLOBAL block = nullptr;
    IStream* stream = nullptr;
    ASSERT_TRUE(style_->OpenFile(L"CONFIG.XML", &block, &stream));
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, sizeof(kConfig) - sizeof(wchar_t) + 2);  // text plus byte-order mark
    style_->CloseFile(block, stream);
    EXPECT_FALSE(style_->OpenFile(L"missing.png", &block, &stream));

    void* unknown = nullptr;
    EXPECT_EQ(style_->QueryInterface(IID_IDirectUIObject, &unknown), S_OK);
    EXPECT_EQ(unknown, static_cast<IDispatch*>(style_));
    UINT count = 0;
    EXPECT_EQ(style_->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
}

TEST_F(HostTest, AttachAndUsePluginsThroughTheVtable) {
    HWND hwnd = window_->get();
    ASSERT_NE(hwnd, nullptr);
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
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.top, 20);
    EXPECT_EQ(rc.right, 60);
    EXPECT_EQ(rc.bottom, 60);

    inner->SetText(L"hello");
    EXPECT_STREQ(inner->GetText(), L"hello");
    inner->SetVisible(FALSE);
    EXPECT_FALSE(inner->IsVisible());
    EXPECT_FALSE(Plugin_IsVisible(inner));
    inner->SetState(DU_STATE_OVER);
    inner->SetFocus(TRUE);
    EXPECT_EQ(inner->GetState(), DU_STATE_OVER);

    Plugin_SetParam64(inner, 0x123456789ABCDEF0ull);
    EXPECT_EQ(Plugin_GetParam64(inner), 0x123456789ABCDEF0ull);
    EXPECT_EQ(Plugin_SetTabOrder(inner, -5), 0);
    EXPECT_EQ(Plugin_GetTabOrder(inner), 0);

    // The window's tree dies with the window.
    window_.reset();
    EXPECT_FALSE(Plugin_IsValid(inner));
    EXPECT_EQ(style_->GetWindowCount(), 0);
}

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
    auto* bogus = reinterpret_cast<duPlugin*>(junk);
    EXPECT_FALSE(Plugin_IsValid(bogus));
    EXPECT_EQ(Plugin_SetParent(bogus, bogus, nullptr), nullptr);
    Plugin_SetVisible(bogus, FALSE);
    EXPECT_EQ(Plugin_SetDisable(bogus, TRUE), FALSE);
    EXPECT_EQ(Plugin_Delete(bogus), 0);
    EXPECT_EQ(Plugin_Clone(bogus, bogus, nullptr, 1), nullptr);
    RECT rc{};
    EXPECT_FALSE(Plugin_GetVisibleRect(bogus, &rc));
    Plugin_Resize(bogus, nullptr);
    EXPECT_FALSE(Plugin_Redraw(nullptr, TRUE));
}

TEST(HostExports, MatchString) {
    EXPECT_TRUE(MatchString(L"a?c", L"abc"));
    EXPECT_TRUE(MatchString(L"a?c", L"ac"));
    EXPECT_FALSE(MatchString(L"a?c", L"abbc"));
    EXPECT_FALSE(MatchString(nullptr, L"x"));
}

}  // namespace
