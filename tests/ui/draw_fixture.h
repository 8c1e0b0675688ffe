// Shared fixtures of the resource, style and drawing tests: a skin folder served through a small
// window-manager stand-in, pictures written with GDI+, a 32-bit drawing surface and XML snippets.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GdiplusSession.h"
#include "core/LibraryServices.h"
#include "TestZip.h"
#include "core/duObjectImpl.h"
#include "core/duResManagerImpl.h"
#include "core/duRgn.h"
#include "core/duResource.h"
#include "core/duStyle.h"

namespace drawtest {

// Serves the files of one folder through OpenFile, like a skin loaded from disk; everything else
// of the interface is inert.
class FolderSkin : public duObjectImpl<duWindowManager> {
    DU_DECLARE_CLASS(FolderSkin)

public:
    explicit FolderSkin(std::wstring folder) : folder_(std::move(folder)) {}

    BOOL Attach(HWND, LPCWSTR) override { return FALSE; }
    LPCWSTR GetSkinPath() override { return folder_.c_str(); }
    duResManager* GetResManager() override { return nullptr; }
    int Reserved(int, int, int) override { return 0; }
    BOOL CallScript(LPCWSTR, int, VARIANT*) override { return FALSE; }
    int GetWindowCount() override { return 0; }
    HWND GetWindowByIndex(int) override { return nullptr; }
    BOOL OpenFile(LPCWSTR name, HGLOBAL* block, IStream** stream) override {
        std::string bytes = ReadBytes(folder_ + name);
        if (bytes.empty()) return FALSE;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        void* target = memory ? GlobalLock(memory) : nullptr;
        if (!target) return FALSE;
        memcpy(target, bytes.data(), bytes.size());
        GlobalUnlock(memory);
        if (FAILED(CreateStreamOnHGlobal(memory, FALSE, stream))) {
            GlobalFree(memory);
            return FALSE;
        }
        *block = memory;
        ++openFiles;
        return TRUE;
    }
    void CloseFile(HGLOBAL block, IStream* stream) override {
        if (stream) stream->Release();
        if (block) GlobalFree(block);
        --openFiles;
    }
    void OutputDebug(LPCWSTR) override {}
    BOOL ShowWindow(LPCWSTR, int) override { return FALSE; }
    BOOL CloseWindow(LPCWSTR) override { return FALSE; }
    void Quit(int) override {}
    BOOL SetWindowPos(LPCWSTR, int, int, int, int) override { return FALSE; }
    int(GetRValue)(COLORREF color) override { return color & 0xFF; }
    int(GetGValue)(COLORREF color) override { return (color >> 8) & 0xFF; }
    int(GetBValue)(COLORREF color) override { return (color >> 16) & 0xFF; }
    BOOL ChangeSkin(LPCWSTR) override { return FALSE; }
    BOOL RedrawPlugin(duPlugin*) override { return FALSE; }

    int openFiles = 0;  // files opened and not yet closed

private:
    ~FolderSkin() = default;
    std::wstring folder_;
};

// A temp skin folder, its stand-in window manager and a resource manager over it.
struct Skin {
    TempDir dir;
    du_ptr<FolderSkin> owner{new FolderSkin(dir.path())};
    du_ptr<duResManager> resources{new duResManagerImpl(owner.get())};

    // Parses `xml` (a <theme> element) and loads it.
    bool LoadTheme(const std::string& xml) {
        TiXmlDocument document;
        document.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
        TiXmlElement* theme = document.FirstChildElement("theme");
        return theme && resources->LoadTheme(theme);
    }
    template <class T>
    T* Get(const wchar_t* name, UINT kind) {
        return static_cast<T*>(resources->GetResObj(name, kind));
    }
};

// Straight-alpha colour of a test picture: 0xAARRGGBB.
using PixelFunction = std::function<DWORD(int x, int y)>;

// Writes a PNG of the given size with GDI+.
inline bool WritePng(const std::wstring& path, int width, int height, const PixelFunction& pixel) {
    if (!EnsureGdiplus()) return false;
    Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, Gdiplus::Color(pixel(x, y)));
    }
    // image/png encoder.
    const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    return bitmap.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

// A 32-bit DIB section selected into a memory DC, filled with one premultiplied colour; top-down
// unless asked otherwise. At() and CountNot() count rows from the top either way.
class Canvas {
public:
    Canvas(int width, int height, DWORD fill = 0, bool topDown = true)
        : width_(width), height_(height), topDown_(topDown), dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = topDown ? -height : height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<DWORD*>(bits);
        previous_ = SelectObject(dc_, bitmap_);
        Fill(fill);
    }
    ~Canvas() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The pixels as stored (bottom row first when bottom-up).
    DWORD* bits() const { return bits_; }
    size_t size() const { return static_cast<size_t>(width_) * height_; }
    void Fill(DWORD pixel) {
        GdiFlush();
        for (int i = 0; i < width_ * height_; ++i)
            bits_[i] = pixel;
    }
    DWORD At(int x, int y) const {
        GdiFlush();
        return bits_[Row(y) * width_ + x];
    }
    // Pixels in the rectangle that differ from `pixel`.
    int CountNot(DWORD pixel, RECT area) const {
        GdiFlush();
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x)
                count += bits_[Row(y) * width_ + x] != pixel;
        }
        return count;
    }
    RECT Bounds() const { return RECT{0, 0, width_, height_}; }

private:
    int Row(int y) const { return topDown_ ? y : height_ - 1 - y; }

    int width_;
    int height_;
    bool topDown_;
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    DWORD* bits_ = nullptr;
};

// Collects the library's debug lines while alive.
class TraceCapture {
public:
    TraceCapture() {
        SetTraceSink([this](const wchar_t* line) { lines_.emplace_back(line); });
    }
    ~TraceCapture() { SetTraceSink(nullptr); }
    // True when a line ends with `text` (the counter prefix is ignored).
    bool Contains(const std::wstring& text) const {
        for (const std::wstring& line : lines_) {
            if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::wstring> lines_;
};

}  // namespace drawtest
