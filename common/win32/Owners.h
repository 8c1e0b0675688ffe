// Owners of Win32 handles and COM pointers, shared by every module of the suite.
//
// Each owner holds one handle, closes it with the matching function when it goes out of scope, moves
// but never copies (com_ptr also copies, with AddRef), and tells an empty owner from a live one with
// operator bool. A handle put into an owner is never released by hand elsewhere.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <cstdio>
#include <utility>

namespace win32 {

// The generic owner: `Traits` names the handle type, the value that means "none" and the function
// that closes a live handle. Resetting an owner to the handle it already holds keeps it open.
template <class Traits>
class unique_any {
public:
    using handle_type = typename Traits::handle_type;

    unique_any() noexcept = default;
    explicit unique_any(handle_type handle) noexcept : handle_(handle) {}
    ~unique_any() { reset(); }
    unique_any(unique_any&& other) noexcept : handle_(other.release()) {}
    unique_any& operator=(unique_any&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    unique_any(const unique_any&) = delete;
    unique_any& operator=(const unique_any&) = delete;

    handle_type get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return Traits::is_valid(handle_); }

    // Gives the handle up without closing it; the owner is empty afterwards.
    [[nodiscard]] handle_type release() noexcept { return std::exchange(handle_, Traits::empty()); }

    // Closes the held handle (unless it is `handle` itself) and takes `handle`.
    void reset(handle_type handle = Traits::empty()) noexcept {
        const handle_type old = std::exchange(handle_, handle);
        if (old != handle && Traits::is_valid(old)) Traits::close(old);
    }

    // Closes the held handle and gives the address of the empty slot, for functions that return a
    // handle through a pointer (RegOpenKeyExW and the like).
    handle_type* put() noexcept {
        reset();
        return &handle_;
    }

    void swap(unique_any& other) noexcept { std::swap(handle_, other.handle_); }

private:
    handle_type handle_ = Traits::empty();
};

// Traits of a handle type whose only "none" value is null.
template <class Handle, auto Close>
struct null_traits {
    using handle_type = Handle;
    static constexpr Handle empty() noexcept { return nullptr; }
    static bool is_valid(Handle handle) noexcept { return handle != nullptr; }
    static void close(Handle handle) noexcept { Close(handle); }
};

// Kernel object handles: functions that open files return INVALID_HANDLE_VALUE on failure, most
// others return null, so both mean "none". (The same value is the current-process pseudo handle,
// which must never be closed either.)
struct kernel_handle_traits {
    using handle_type = HANDLE;
    static constexpr HANDLE empty() noexcept { return nullptr; }
    static bool is_valid(HANDLE handle) noexcept { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void close(HANDLE handle) noexcept { CloseHandle(handle); }
};

// Find handles from FindFirstFileW: INVALID_HANDLE_VALUE on failure, closed with FindClose.
struct find_handle_traits {
    using handle_type = HANDLE;
    static HANDLE empty() noexcept { return INVALID_HANDLE_VALUE; }
    static bool is_valid(HANDLE handle) noexcept { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void close(HANDLE handle) noexcept { FindClose(handle); }
};

// The close functions as plain inline functions: the address of an imported system function is not a
// constant a template argument can hold.
namespace detail {
inline void close_key(HKEY key) noexcept { RegCloseKey(key); }
inline void delete_gdi_object(HGDIOBJ object) noexcept { DeleteObject(object); }
inline void destroy_icon(HICON icon) noexcept { DestroyIcon(icon); }
inline void destroy_cursor(HCURSOR cursor) noexcept { DestroyCursor(cursor); }
inline void delete_dc(HDC dc) noexcept { DeleteDC(dc); }
inline void free_global(HGLOBAL block) noexcept { GlobalFree(block); }
inline void free_local(HLOCAL block) noexcept { LocalFree(block); }
inline void destroy_window(HWND window) noexcept { DestroyWindow(window); }
inline void free_library(HMODULE module) noexcept { FreeLibrary(module); }
inline void close_service(SC_HANDLE service) noexcept { CloseServiceHandle(service); }
inline void free_bstr(BSTR text) noexcept { SysFreeString(text); }
inline void close_stdio_file(FILE* file) noexcept { std::fclose(file); }
}  // namespace detail

using unique_handle = unique_any<kernel_handle_traits>;
using unique_find = unique_any<find_handle_traits>;
using unique_hkey = unique_any<null_traits<HKEY, detail::close_key>>;

// GDI objects (bitmap, font, region, brush, pen), deleted with DeleteObject.
template <class Handle>
using unique_gdi = unique_any<null_traits<Handle, detail::delete_gdi_object>>;
using unique_hgdiobj = unique_gdi<HGDIOBJ>;
using unique_hbitmap = unique_gdi<HBITMAP>;
using unique_hfont = unique_gdi<HFONT>;
using unique_hrgn = unique_gdi<HRGN>;
using unique_hbrush = unique_gdi<HBRUSH>;
using unique_hpen = unique_gdi<HPEN>;

// Icons and cursors that were made (CreateIconIndirect, LoadImageW without LR_SHARED), not shared ones.
using unique_hicon = unique_any<null_traits<HICON, detail::destroy_icon>>;
using unique_hcursor = unique_any<null_traits<HCURSOR, detail::destroy_cursor>>;

// A device context that was created (CreateCompatibleDC, CreateDCW) and is deleted with DeleteDC;
// one obtained with GetDC is released instead: see window_dc.
using unique_hdc = unique_any<null_traits<HDC, detail::delete_dc>>;

using unique_hglobal = unique_any<null_traits<HGLOBAL, detail::free_global>>;
using unique_hlocal = unique_any<null_traits<HLOCAL, detail::free_local>>;
using unique_hwnd = unique_any<null_traits<HWND, detail::destroy_window>>;
using unique_hmodule = unique_any<null_traits<HMODULE, detail::free_library>>;
using unique_schandle = unique_any<null_traits<SC_HANDLE, detail::close_service>>;
using unique_bstr = unique_any<null_traits<BSTR, detail::free_bstr>>;
using unique_stdio_file = unique_any<null_traits<FILE*, detail::close_stdio_file>>;

// The process and thread handles CreateProcessW fills in; the thread's is closed first.
struct process_handles {
    process_handles() noexcept = default;
    explicit process_handles(const PROCESS_INFORMATION& started) noexcept
        : process(started.hProcess), thread(started.hThread) {}

    unique_handle process;
    unique_handle thread;
};

// A memory device context compatible with `reference` (the screen when null).
class memory_dc : public unique_hdc {
public:
    explicit memory_dc(HDC reference = nullptr) noexcept : unique_hdc(CreateCompatibleDC(reference)) {}
};

// A window's device context from GetDC (the screen's for a null window), given back with ReleaseDC.
class window_dc {
public:
    explicit window_dc(HWND window) noexcept : window_dc(window, GetDC(window)) {}
    // Takes a context that GetDC or GetWindowDC gave for `window`.
    window_dc(HWND window, HDC dc) noexcept : window_(window), dc_(dc) {}
    ~window_dc() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    window_dc(const window_dc&) = delete;
    window_dc& operator=(const window_dc&) = delete;

    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// The screen's device context for the lifetime of the object.
class screen_dc : public window_dc {
public:
    screen_dc() noexcept : window_dc(nullptr) {}
};

// BeginPaint for the scope, EndPaint at its end.
class paint_dc {
public:
    explicit paint_dc(HWND window) noexcept : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~paint_dc() { EndPaint(window_, &paint_); }
    paint_dc(const paint_dc&) = delete;
    paint_dc& operator=(const paint_dc&) = delete;

    HDC get() const noexcept { return dc_; }
    const PAINTSTRUCT& paint() const noexcept { return paint_; }

private:
    HWND window_;
    PAINTSTRUCT paint_ = {};
    HDC dc_;
};

// Selects an object into a device context and puts the previous one back on destruction. Nothing
// happens for a null context or object.
class select_object {
public:
    select_object(HDC dc, HGDIOBJ object) noexcept
        : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {}
    ~select_object() {
        if (previous_) SelectObject(dc_, previous_);
    }
    select_object(const select_object&) = delete;
    select_object& operator=(const select_object&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Locks a global memory block for the scope; bytes() is null when the lock failed.
class global_lock {
public:
    explicit global_lock(HGLOBAL block) noexcept
        : block_(block), bytes_(block ? static_cast<unsigned char*>(GlobalLock(block)) : nullptr) {}
    ~global_lock() {
        if (bytes_) GlobalUnlock(block_);
    }
    global_lock(const global_lock&) = delete;
    global_lock& operator=(const global_lock&) = delete;

    unsigned char* bytes() const noexcept { return bytes_; }

private:
    HGLOBAL block_;
    unsigned char* bytes_;
};

// Holds one reference to a COM object. put() and put_void() release the old reference and give the
// address of the empty slot for functions that return an interface through an out-parameter.
template <class T>
class com_ptr {
public:
    com_ptr() noexcept = default;
    com_ptr(std::nullptr_t) noexcept {}
    // Takes a new reference to `ptr` (AddRef); attach() takes over one the caller already holds.
    explicit com_ptr(T* ptr) noexcept : ptr_(ptr) {
        if (ptr_) ptr_->AddRef();
    }
    ~com_ptr() { reset(); }
    com_ptr(const com_ptr& other) noexcept : com_ptr(other.ptr_) {}
    com_ptr(com_ptr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    com_ptr& operator=(const com_ptr& other) noexcept {
        com_ptr(other).swap(*this);
        return *this;
    }
    com_ptr& operator=(com_ptr&& other) noexcept {
        com_ptr(std::move(other)).swap(*this);
        return *this;
    }

    T* get() const noexcept { return ptr_; }
    T* operator->() const noexcept { return ptr_; }
    explicit operator bool() const noexcept { return ptr_ != nullptr; }

    void reset() noexcept {
        if (T* old = std::exchange(ptr_, nullptr)) old->Release();
    }
    // Takes over a reference the caller holds (no AddRef).
    void attach(T* ptr) noexcept {
        reset();
        ptr_ = ptr;
    }
    // Gives the reference up without releasing it.
    [[nodiscard]] T* detach() noexcept { return std::exchange(ptr_, nullptr); }

    T** put() noexcept {
        reset();
        return &ptr_;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

    // Another interface of the same object, empty when the object does not have it.
    template <class U>
    com_ptr<U> query() const noexcept {
        com_ptr<U> result;
        if (ptr_) ptr_->QueryInterface(__uuidof(U), result.put_void());
        return result;
    }

    void swap(com_ptr& other) noexcept { std::swap(ptr_, other.ptr_); }

private:
    T* ptr_ = nullptr;
};

}  // namespace win32
