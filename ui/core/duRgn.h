// The region resource of a skin.
#pragma once

#include "duResource.h"

// A window shape: a rounded rectangle, one with square bottom corners, or the opaque pixels of a
// style's picture fitted to the window's size.
class duRgn : public duResBase {
    DU_DECLARE_CLASS(duRgn)

public:
    explicit duRgn(duResManager* manager) : duResBase(manager) {}

    UINT GetType() override { return DURES_RGN; }
    BOOL LoadFromXml(TiXmlElement* element) override;

    // The type: "roundrect", "halfroundrect" or "style".
    virtual LPCWSTR GetValue() { return type_; }
    virtual void SetValue(LPCWSTR type);
    virtual int GetRoundX() { return roundX_; }
    virtual void SetRoundX(int value) { roundX_ = value; }
    virtual int GetRoundY() { return roundY_; }
    virtual void SetRoundY(int value) { roundY_ = value; }
    virtual LPCWSTR GetStyle() { return style_; }
    // Null clears the style name.
    virtual void SetStyle(LPCWSTR style);
    // A new region for a window of that size, owned by the caller; null when none can be made.
    virtual HRGN CreateRgn(int width, int height);

protected:
    ~duRgn() = default;

private:
    HRGN CreateStyleRgn(int width, int height);

    wchar_t type_[kResNameSize] = {};
    int roundX_ = 0;
    int roundY_ = 0;
    wchar_t style_[kResNameSize] = {};
    // The opaque pixels of the style's picture, built once for the picture it was made from.
    drawing::UniqueRgn alphaRgn_;
    const void* alphaRgnSource_ = nullptr;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
};
