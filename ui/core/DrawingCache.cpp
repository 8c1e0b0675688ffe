#include "DrawingCache.h"

#include "DrawingDirect.h"

namespace drawing {

namespace {

// Requests above this many pixels get a private surface, so one large text block does not keep
// megabytes alive for the rest of the process.
constexpr long long kMaxKeptPixels = 512LL * 1024;

std::mutex& ScratchMutex() {
    static std::mutex mutex;
    return mutex;
}

Surface32& SharedScratch() {
    static Surface32 surface;
    return surface;
}

// The 1x1 premultiplied colour that solid fills are stretched from, guarded by its own lock.
std::mutex& PixelMutex() {
    static std::mutex mutex;
    return mutex;
}
Surface32& SharedPixel() {
    static Surface32 surface;
    return surface;
}

BYTE Premultiply(BYTE channel, int alpha) {
    return static_cast<BYTE>((channel * alpha + 127) / 255);
}

}  // namespace

Surface32::~Surface32() {
    Release();
}

void Surface32::Release() {
    if (dc_ && previous_) SelectObject(dc_.get(), previous_);
    dc_.reset();
    previous_ = nullptr;
    bitmap_.reset();
    bits_ = nullptr;
    width_ = height_ = 0;
}

bool Surface32::Reserve(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (dc_ && width <= width_ && height <= height_) return true;
    const int newWidth = width > width_ ? width : width_;
    const int newHeight = height > height_ ? height : height_;
    Release();
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDib32(newWidth, newHeight, &bits));
    win32::unique_hdc dc(bitmap ? CreateCompatibleDC(nullptr) : nullptr);
    if (!dc) return false;
    previous_ = SelectObject(dc.get(), bitmap.get());
    dc_ = std::move(dc);
    bitmap_ = std::move(bitmap);
    bits_ = static_cast<DWORD*>(bits);
    width_ = newWidth;
    height_ = newHeight;
    return true;
}

ScratchSurface::ScratchSurface(int width, int height) {
    if (width <= 0 || height <= 0) return;
    const bool keep = static_cast<long long>(width) * height <= kMaxKeptPixels;
    if (keep) {
        lock_ = std::unique_lock<std::mutex>(ScratchMutex(), std::try_to_lock);
        if (lock_.owns_lock()) {
            if (SharedScratch().Reserve(width, height)) surface_ = &SharedScratch();
            return;
        }
    }
    own_ = std::make_unique<Surface32>();
    if (own_->Reserve(width, height)) surface_ = own_.get();
}

std::shared_ptr<const PixelBlock> PixelCache::Find(std::string_view key) {
    std::lock_guard<SlimLock> lock(mutex_);
    auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, found->second);
    return found->second->block;
}

std::shared_ptr<const PixelBlock> PixelCache::Insert(std::string key, PixelBlock block, unsigned long long owner) {
    // What a kept block costs: its pixels, its key twice (node and index) and the bookkeeping.
    constexpr size_t kNodeOverhead = 96;
    const size_t bytes = block.pixels.size() * sizeof(DWORD) + key.size() * 2 + kNodeOverhead;
    auto shared = std::make_shared<const PixelBlock>(std::move(block));
    if (bytes > budget_) return shared;
    std::lock_guard<SlimLock> lock(mutex_);
    if (auto found = index_.find(key); found != index_.end()) EraseLocked(found->second);
    while (!order_.empty() && bytes_ + bytes > budget_)
        EraseLocked(std::prev(order_.end()));
    order_.push_front(Node{std::move(key), shared, owner, bytes});
    index_.emplace(std::string_view(order_.front().key), order_.begin());
    bytes_ += bytes;
    if (owner) ++owners_[owner];
    return shared;
}

void PixelCache::EraseLocked(List::iterator node) {
    index_.erase(std::string_view(node->key));
    bytes_ -= node->bytes;
    if (node->owner) {
        auto owner = owners_.find(node->owner);
        if (owner != owners_.end() && --owner->second == 0) owners_.erase(owner);
    }
    order_.erase(node);
}

void PixelCache::ForgetOwner(unsigned long long owner) {
    std::lock_guard<SlimLock> lock(mutex_);
    if (!owner || !owners_.count(owner)) return;
    for (auto node = order_.begin(); node != order_.end();) {
        auto next = std::next(node);
        if (node->owner == owner) EraseLocked(node);
        node = next;
    }
}

void PixelCache::Clear() {
    std::lock_guard<SlimLock> lock(mutex_);
    index_.clear();
    order_.clear();
    owners_.clear();
    bytes_ = 0;
}

size_t PixelCache::bytes() const {
    std::lock_guard<SlimLock> lock(mutex_);
    return bytes_;
}

size_t PixelCache::count() const {
    std::lock_guard<SlimLock> lock(mutex_);
    return order_.size();
}

PixelCache& PictureCache() {
    // Scaled parts of a skin's pictures: a window's worth of stretched faces and backgrounds. Never
    // destroyed: pictures that outlive the statics at exit still tell it they go.
    static PixelCache* cache = new PixelCache(4u << 20);
    return *cache;
}

PixelCache& TextCache() {
    // Rendered texts with the background they were rendered on: a few hundred labels.
    static PixelCache* cache = new PixelCache(4u << 20);
    return *cache;
}

bool IsDib32(HDC hdc) {
    HGDIOBJ bitmap = GetCurrentObject(hdc, OBJ_BITMAP);
    DIBSECTION section = {};
    if (!bitmap || GetObjectW(bitmap, sizeof(section), &section) != sizeof(section)) return false;
    return section.dsBm.bmBitsPixel == 32 && section.dsBm.bmBits;
}

bool FillSolidAlpha(HDC hdc, const RECT& rect, COLORREF color, int alpha) {
    if (!hdc || rect.right <= rect.left || rect.bottom <= rect.top) return false;
    alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    const DWORD premultiplied = (DWORD(alpha) << 24) | (DWORD(Premultiply(GetRValue(color), alpha)) << 16) |
                                (DWORD(Premultiply(GetGValue(color), alpha)) << 8) |
                                Premultiply(GetBValue(color), alpha);
    DirectTarget direct;
    if (OpenDirectTarget(hdc, &direct)) {
        // Blending a transparent colour leaves every pixel as it is.
        if (alpha > 0) FillPixels(direct, rect, premultiplied);
        return true;
    }
    if (GetMapMode(hdc) != MM_TEXT || GetGraphicsMode(hdc) != GM_COMPATIBLE || !IsDib32(hdc)) return false;

    // Only the part inside the clip box is touched, so a large fill clipped to a small update
    // area costs no more than the small area.
    RECT clip = {};
    const int clipKind = GetClipBox(hdc, &clip);
    if (clipKind == ERROR) return false;
    RECT target = {};
    if (clipKind == NULLREGION || !IntersectRect(&target, &rect, &clip)) return true;
    if (alpha == 0) return true;  // source-over with a fully transparent colour leaves every pixel

    std::unique_lock<std::mutex> lock(PixelMutex(), std::try_to_lock);
    Surface32 own;
    Surface32& pixel = lock.owns_lock() ? SharedPixel() : own;
    if (!pixel.Reserve(1, 1)) return false;
    GdiFlush();
    pixel.bits()[0] = premultiplied;
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return AlphaBlend(hdc, target.left, target.top, target.right - target.left, target.bottom - target.top, pixel.dc(),
                      0, 0, 1, 1, blend) != FALSE;
}

}  // namespace drawing
