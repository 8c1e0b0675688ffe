// skintree: loads a skin (folder or zip), attaches a hidden window to one of its windows and prints
// the plugin tree that the library built: type, name, rectangle, z-order, state and text.
//
//   skintree <skin folder or .zip> <window name> [zip password]
//
// The library's messages about the skin go to standard error ("config.xml:<row>:<column>: <message>").
#include <tesselui/TesselUI.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "../skin_support/DebugLines.h"

namespace {

void PrintUtf8(const std::wstring& text) {
    // With a length of -1 the size counts the terminating null, so "ab" gives 3 and the string
    // gets 2 characters; a result of 0 or 1 leaves it empty.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    fwrite(out.data(), 1, out.size(), stdout);
}

// Walks the siblings in a loop and recurses only for children, so the starting plugin's later
// siblings are printed too. A null plugin ends the loop at once, which is how the recursion stops
// at a leaf.
void PrintTree(duPlugin* plugin, int depth) {
    for (; plugin; plugin = plugin->GetNextSibling()) {
        RECT rc{};
        plugin->GetRect(&rc);
        wchar_t line[512];
        // The empty string padded to depth * 2 makes the indent: depth 3 gives 6 spaces. The
        // format ends with an opening quote; the text is added outside this fixed buffer, so its
        // length doesn't count against the 512 characters.
        swprintf(line, 512, L"%*ls%ls \"%ls\" (%ld,%ld)-(%ld,%ld) z=%d state=%u%ls \"", depth * 2, L"", plugin->GetType(),
                 plugin->GetName(), rc.left, rc.top, rc.right, rc.bottom, plugin->GetZorder(), plugin->GetState(),
                 Plugin_IsVisible(plugin) ? L"" : L" hidden");
        PrintUtf8(std::wstring(line) + plugin->GetText() + L"\"\n");
        PrintTree(plugin->GetFirstChild(), depth + 1);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fputs("usage: skintree <skin folder or .zip> <window name> [zip password]\n", stderr);
        return 2;
    }
    // Must exist before the skin is loaded, or messages from loading would be missed; it stays in
    // place until wmain returns.
    skinsupport::DebugLineCapture capture([](const std::wstring& line) {
        const std::wstring shown = skinsupport::AuthorLine(line);
        if (!shown.empty()) fprintf(stderr, "%s\n", skinsupport::Utf8(shown).c_str());
    });
    std::wstring path = argv[1];
    duWindowManager* style = nullptr;
    // The length test keeps the subtraction from going below zero; "a.zip" is compared from index
    // 1.
    const bool zip = path.size() > 4 && _wcsicmp(path.c_str() + path.size() - 4, L".zip") == 0;
    if (zip) {
        std::string password;
        if (argc > 3) {
            char buf[256] = {};
            WideCharToMultiByte(CP_ACP, 0, argv[3], -1, buf, sizeof buf, nullptr, nullptr);
            password = buf;
        }
        // Null means no password was given, as distinct from an empty one.
        style = LoadStyleZipW(path.c_str(), argc > 3 ? password.c_str() : nullptr);
    } else {
        if (path.back() != L'\\' && path.back() != L'/') path += L'\\';
        style = LoadStyleW((path + L"config.xml").c_str());
    }
    if (!style) {
        fputs("skintree: the skin could not be loaded\n", stderr);
        return 1;
    }
    HWND hwnd = CreateWindowExW(0, L"STATIC", L"skintree", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    int rc = 0;
    if (!WindowManager_Attach(style, hwnd, argv[2])) {
        fputs("skintree: no window of that name in the skin\n", stderr);
        rc = 1;
    } else {
        PrintTree(GetPluginByName(hwnd, argv[2]), 0);
    }
    // The window is attached to the style, so it is destroyed before the style is released.
    DestroyWindow(hwnd);
    ReleaseStyle(style);
    return rc;
}
