// The fixture of the host tests: a skin from a config.xml in memory, attached to a 400 x 300 popup
// window of the host's own, and its controls looked up by name and class as a host does.
#pragma once

#include <tesselui/TesselUI.h>

#include <gtest/gtest.h>

#include <string>

#include "TestZip.h"

namespace hosttest {

class AttachedSkinTest : public ::testing::Test {
protected:
    // `config` is the whole config.xml; its window "main" is attached.
    explicit AttachedSkinTest(const wchar_t* config) : config_(config) {}

    void SetUp() override {
        archive_ = MakeTestZip({{"config.xml", Utf16Le(config_)}});
        style_ = LoadStyleZipMemory(archive_.data(), static_cast<int>(archive_.size()));
        ASSERT_NE(style_, nullptr);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"LumoraHostTest";
        RegisterClassW(&wc);  // fails harmlessly when an earlier test registered it
        hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"host", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, wc.hInstance,
                                nullptr);
        ASSERT_NE(hwnd_, nullptr);
        ASSERT_TRUE(WindowManager_Attach(style_, hwnd_, L"main"));
    }
    void TearDown() override {
        if (hwnd_) DestroyWindow(hwnd_);
        EXPECT_TRUE(ReleaseStyle(style_));
    }

    // The plugin of that name as its class, after checking the class name it reports.
    template <class T>
    T* Control(const wchar_t* name, const wchar_t* className) {
        duPlugin* plugin = GetPluginByName(hwnd_, name);
        EXPECT_NE(plugin, nullptr) << name;
        if (!plugin) return nullptr;
        EXPECT_STREQ(plugin->GetClassName(), className);
        return static_cast<T*>(plugin);
    }
    duPlugin* Named(const wchar_t* name) { return GetPluginByName(hwnd_, name); }

    const wchar_t* config_;
    std::string archive_;  // must outlive the style
    duWindowManager* style_ = nullptr;
    HWND hwnd_ = nullptr;
};

}  // namespace hosttest
