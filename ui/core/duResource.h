// The skin's named resources: fonts, cursors and pictures (regions are in duRgn.h, style groups in
// duStyle.h).
#pragma once

#include <objidl.h>

#include <memory>
#include <vector>

#include "DrawingHandles.h"
#include "duObjectImpl.h"

class TiXmlElement;
class duResManager;

// Resource kinds: one table of the resource manager each.
enum : UINT {
    DURES_IMAGE = 1,
    DURES_FONT = 2,
    DURES_CURSOR = 3,
    DURES_RGN = 4,
    DURES_STYLE = 5,
};

// Names and file names of resources hold at most 127 characters.
constexpr size_t kResNameSize = 128;

// Base of every resource: a name and the manager that made it.
class duResBase : public duObjectImpl<duObject> {
public:
    virtual LPCWSTR GetName();
    // Copies at most 127 characters; null clears the name.
    virtual void SetName(LPCWSTR name);
    // The kind (DURES_*).
    virtual UINT GetType() = 0;
    // Reads the resource's own attributes (the name is read by the manager's loader).
    virtual BOOL LoadFromXml(TiXmlElement* element) = 0;

    duResManager* GetResManager() const { return manager_; }

protected:
    explicit duResBase(duResManager* manager) : manager_(manager) {}
    ~duResBase() = default;

private:
    wchar_t name_[kResNameSize] = {};
    duResManager* manager_;
};

// A GDI font built from the skin's description (character set GB2312).
class duFont : public duResBase {
    DU_DECLARE_CLASS(duFont)

public:
    explicit duFont(duResManager* manager) : duResBase(manager) {}

    UINT GetType() override { return DURES_FONT; }
    BOOL LoadFromXml(TiXmlElement* element) override;

    // Setters only store values; CreateFont (re)creates the handle from them.
    virtual int GetHeight() { return height_; }
    virtual void SetHeight(int height) { height_ = height; }
    virtual int GetWeight() { return weight_; }
    virtual void SetWeight(int weight) { weight_ = weight; }
    virtual BOOL IsItalic() { return italic_; }
    virtual void SetItalic(BOOL italic) { italic_ = italic; }
    virtual BOOL IsUnderline() { return underline_; }
    virtual void SetUnderline(BOOL underline) { underline_ = underline; }
    virtual BOOL IsStrikeOut() { return strikeOut_; }
    virtual void SetStrikeOut(BOOL strikeOut) { strikeOut_ = strikeOut; }
    virtual LPCWSTR GetFaceName() { return faceName_; }
    virtual void SetFaceName(LPCWSTR faceName);
    virtual HFONT GetHFont() { return font_.get(); }
    // Takes ownership of `font`; the previous handle is deleted.
    virtual void SetHFont(HFONT font) { font_.reset(font); }
    // Creates the handle anew (character height `height` pixels); 1 on success.
    virtual BOOL CreateFont();

protected:
    ~duFont() = default;

private:
    int height_ = 12;
    int weight_ = FW_NORMAL;
    BOOL italic_ = FALSE;
    BOOL underline_ = FALSE;
    BOOL strikeOut_ = FALSE;
    wchar_t faceName_[kResNameSize] = {};
    drawing::UniqueFont font_;
};

// A cursor read from a file of the skin.
class duCursor : public duResBase {
    DU_DECLARE_CLASS(duCursor)

public:
    explicit duCursor(duResManager* manager) : duResBase(manager) {}

    UINT GetType() override { return DURES_CURSOR; }
    BOOL LoadFromXml(TiXmlElement* element) override;

    virtual LPCWSTR GetValue() { return value_; }
    virtual void SetValue(LPCWSTR value);
    virtual HCURSOR GetHCursor() { return cursor_.get(); }
    // Takes ownership of `cursor`; the previous handle is destroyed.
    virtual void SetHCursor(HCURSOR cursor);
    virtual BOOL LoadFromFile(LPCWSTR path);
    // Writes the bytes to a temporary file, loads the cursor from it and deletes the file.
    virtual BOOL LoadFromMemory(const void* bytes, int size);

protected:
    ~duCursor();

private:
    wchar_t value_[kResNameSize] = {};
    win32::unique_hcursor cursor_;
};

// A picture as a 32-bit top-down DIB with premultiplied alpha, ready for AlphaBlend; animated
// pictures keep one DIB per frame with its delay.
class duImage : public duResBase {
    DU_DECLARE_CLASS(duImage)

public:
    explicit duImage(duResManager* manager);

    UINT GetType() override { return DURES_IMAGE; }
    // Reads `value` and decodes that file of the skin; a failure leaves the image empty and says so
    // in the debug output.
    BOOL LoadFromXml(TiXmlElement* element) override;

    // Replaces the content with a transparent picture of that size; 0 unless both are above 0.
    virtual BOOL CreateEmpty(int width, int height);
    virtual BOOL LoadFromFile(LPCWSTR path);
    virtual BOOL LoadFromMemory(const void* bytes, int size);
    // Decodes any picture GDI+ reads; animated GIFs keep every frame.
    virtual BOOL LoadFromStream(IStream* stream);
    virtual void* GetBits();
    virtual HBITMAP GetHBitmap();
    virtual int GetWidth() { return width_; }
    virtual int GetHeight() { return height_; }
    // Number of frames: 1 for a still picture, 0 for an empty image.
    virtual int GetFrameCount() { return static_cast<int>(frames_.size()); }
    // Frame queries give 0 for an index outside 0..count-1.
    virtual HBITMAP GetFrameBitmap(int index);
    virtual void* GetFrameBits(int index);
    // Milliseconds.
    virtual int GetFrameDelay(int index);
    // Computes the hue, saturation and lightness of every pixel once; AdjustHLS needs it.
    virtual BOOL PrepareHLS();
    // Rewrites the pixels from the prepared values shifted by the offsets; alpha is kept.
    virtual BOOL AdjustHLS(int hue, int saturation, int lightness);
    virtual void Reserved() {}
    virtual LPCWSTR GetValue() { return value_; }
    virtual void SetValue(LPCWSTR value);
    // New images (not in the resource table; the caller destroys them with DuDestroy).
    virtual duImage* CreateGrayCopy();
    virtual duImage* CreateScaledCopy(int width, int height);
    // Replaces the content with the icon's colour bitmap, alpha included.
    virtual BOOL LoadFromIcon(HICON icon);

    // For the drawing code: the first frame's pixels and bitmap, to read from, and an id that
    // changes whenever those pixels may change (new content, AdjustHLS, or the pixels or bitmap of
    // the first frame handed out by the operations above), so that copies made from them can be
    // told from stale ones.
    const DWORD* DrawingPixels() const;
    HBITMAP DrawingBitmap() const;
    unsigned long long ContentId() const { return contentId_; }
    // False once the first frame's pixels or bitmap were handed out: whoever holds them may write
    // into them at any time, so nothing made from them is kept.
    bool KeepsCopies() const { return !exposed_; }

protected:
    ~duImage();

private:
    struct Frame {
        drawing::UniqueBitmap bitmap;
        void* bits = nullptr;
        int delay = 0;
    };

    void Clear();
    // Takes a new content id and drops what the drawing code kept of the old content.
    void ContentChanged();
    // The first frame's pixels or bitmap go out: the content may change at any time from now on.
    void Exposed();
    // Appends a zero-filled frame of the image's size.
    Frame* AddFrame(int delay);
    // A new image of the given size named with a random text, made through the manager.
    duImage* NewCopy(int width, int height);

    wchar_t value_[kResNameSize] = {};
    int width_ = 0;
    int height_ = 0;
    std::vector<Frame> frames_;  // frames_[0] is the picture's main bitmap
    std::vector<BYTE> hls_;      // hue, saturation, lightness per pixel after PrepareHLS
    unsigned long long contentId_;
    bool exposed_ = false;
};
