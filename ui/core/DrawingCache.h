// Scratch surfaces kept between draws. Creating a DIB section and a memory DC for every small
// draw is costly (the first writes into a new section are slow), so the drawing code borrows one
// process-wide surface instead and grows it as needed.
#pragma once

#include <windows.h>

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DrawingDirect.h"
#include "DrawingHandles.h"

namespace drawing {

// A zero-filled 32-bit top-down DIB section selected into its own memory DC.
class Surface32 {
public:
    Surface32() = default;
    ~Surface32();
    Surface32(const Surface32&) = delete;
    Surface32& operator=(const Surface32&) = delete;

    // Makes the surface at least `width` x `height` pixels; the pixels are undefined afterwards.
    // False when the surface cannot be made.
    [[nodiscard]] bool Reserve(int width, int height);
    HDC dc() const { return dc_.get(); }
    DWORD* bits() const { return bits_; }
    // Pixels per row of `bits()`.
    int stride() const { return width_; }

private:
    void Release();

    win32::unique_hdc dc_;
    UniqueBitmap bitmap_;
    HGDIOBJ previous_ = nullptr;  // what the DC held before bitmap_, put back before the DC goes
    DWORD* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// Borrows the process-wide scratch surface for one draw. When another thread holds it, or the
// request is too large to keep around, a private surface is made for this draw only.
class ScratchSurface {
public:
    ScratchSurface(int width, int height);
    ScratchSurface(const ScratchSurface&) = delete;
    ScratchSurface& operator=(const ScratchSurface&) = delete;

    // Null when no surface could be made.
    Surface32* get() const { return surface_; }

private:
    std::unique_lock<std::mutex> lock_;
    std::unique_ptr<Surface32> own_;
    Surface32* surface_ = nullptr;
};

// A lock for the caches, asked on every draw: a slim reader/writer lock taken exclusively costs an
// interlocked operation when nobody holds it. It meets the standard's Lockable requirements.
class SlimLock {
public:
    SlimLock() = default;
    SlimLock(const SlimLock&) = delete;
    SlimLock& operator=(const SlimLock&) = delete;
    void lock() { AcquireSRWLockExclusive(&lock_); }
    bool try_lock() { return TryAcquireSRWLockExclusive(&lock_) != FALSE; }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

// Pixel blocks under keys of bytes, least recently used out once the blocks and keys together pass
// the budget. Each block may name an owner (a picture's content id) whose blocks go together when
// the owner changes. Safe to use from several threads; a block handed out stays valid while held.
class PixelCache {
public:
    explicit PixelCache(size_t budgetBytes) : budget_(budgetBytes) {}
    PixelCache(const PixelCache&) = delete;
    PixelCache& operator=(const PixelCache&) = delete;

    // The block under `key` (now the most recently used), or null.
    std::shared_ptr<const PixelBlock> Find(std::string_view key);
    // Keeps `block` under `key` (replacing what was there) and hands it back; a block larger than
    // the whole budget is handed back without being kept.
    std::shared_ptr<const PixelBlock> Insert(std::string key, PixelBlock block, unsigned long long owner = 0);
    // Drops every block of `owner`.
    void ForgetOwner(unsigned long long owner);
    void Clear();

    size_t bytes() const;
    size_t count() const;
    size_t budget() const { return budget_; }

private:
    struct Node {
        std::string key;
        std::shared_ptr<const PixelBlock> block;
        unsigned long long owner = 0;
        size_t bytes = 0;
    };
    using List = std::list<Node>;

    void EraseLocked(List::iterator node);

    mutable SlimLock mutex_;
    const size_t budget_;
    size_t bytes_ = 0;
    List order_;  // most recently used first
    std::unordered_map<std::string_view, List::iterator> index_;
    std::unordered_map<unsigned long long, size_t> owners_;  // blocks per owner
};

// The scaled parts of pictures, and the rendered texts, each within a few megabytes.
PixelCache& PictureCache();
PixelCache& TextCache();

// Appends the bytes of a plain value to a cache key.
template <class T>
void AppendKey(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// Fills `rect` (logical coordinates) of a 32-bit DIB section selected into `hdc` with `color` at
// constant `alpha` (0..255), source-over with per-pixel alpha: every pixel becomes
// color * alpha + pixel * (255 - alpha), alpha channel included, rounded to the nearest value.
// The viewport origin and clip region are honoured. False (nothing drawn) when `hdc` is not a
// plain 32-bit DIB target in MM_TEXT mode without a world transform, or the rectangle is empty;
// the caller then draws another way.
[[nodiscard]] bool FillSolidAlpha(HDC hdc, const RECT& rect, COLORREF color, int alpha);

// True when the device context paints into a 32-bit DIB section, whose alpha bytes matter.
bool IsDib32(HDC hdc);

}  // namespace drawing
