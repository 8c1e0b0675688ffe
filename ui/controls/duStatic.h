// Text controls: the single-style text and the word-wrapping text.
#pragma once

#include <string>
#include <vector>

#include "controls/ControlSupport.h"
#include "core/AttributeTable.h"

// A text painted by its style (element "static"); shows its text as a tool tip when asked to, or
// when the text does not fit its style's text item.
class duStatic : public duPluginBase {
    DU_DECLARE_CLASS(duStatic)

public:
    using BaseClass = duPluginBase;

    duStatic() = default;

    void OnMouseIn(POINT pt) override;
    void OnMouseLeave(POINT pt) override;
    void OnCreate() override;
    void OnInit() override {}
    void DrawObject(HDC hdc) override;

    virtual BOOL IsShowToolTip() { return showToolTip_; }
    virtual void SetShowToolTip(BOOL value) { showToolTip_ = value; }

    // True when the text fits the first text item of the style (measured with that item, compared
    // with the item's rectangle inside the control); false without a style or text item.
    bool TextFits();

    static AttributeList Attributes();

protected:
    ~duStatic() = default;

private:
    INT32 showToolTip_ = 0;
};

// A text broken into lines at line feeds and at the control's width (element "staticex"), drawn
// in one font and colour over its style.
class duStaticEx : public duPluginBase {
    DU_DECLARE_CLASS(duStaticEx)

public:
    using BaseClass = duPluginBase;

    duStaticEx() = default;

    // A new text or a new size drops the laid-out lines; the next paint lays them out again.
    void SetText(LPCWSTR text) override;
    void Resize(const RECT* parentRect) override;
    void OnCreate() override;
    void OnInit() override {}
    void DrawObject(HDC hdc) override;

    virtual LPCWSTR GetFont() { return font_; }
    virtual void SetFont(LPCWSTR name) { controls::CopyText(font_, kTextFieldChars, name); }
    virtual COLORREF GetTextColor() { return textColor_; }
    virtual void SetTextColor(COLORREF color) { textColor_ = color; }
    virtual int GetLineSpace() { return lineSpace_; }
    virtual void SetLineSpace(int value) { lineSpace_ = value; }
    // Lays the text out into lines unless that was done already; returns the total text height.
    virtual int LayoutLines();
    virtual int GetLineCount() { return static_cast<int>(lines_.size()); }
    // The text of line `index`, counted from 1; null outside 1..line count.
    virtual LPCWSTR GetLineText(int index);
    // The single-line width of line `index` (counted from 1) in the font, and `index` times the
    // line pitch (line space + that text's height); nothing for a bad index, null size or empty line.
    virtual void GetLineExtent(int index, SIZE* size);

    BOOL IsAutoSize() const { return autoSize_; }

    static AttributeList Attributes();

private:
    struct Line {
        int top;
        int height;
        std::wstring text;
    };

    HFONT Font();

    wchar_t font_[kTextFieldChars] = {};
    INT32 lineSpace_ = 0;
    COLORREF textColor_ = RGB(0, 0, 0);
    INT32 autoSize_ = 0;
    std::vector<Line> lines_;
protected:
    ~duStaticEx() = default;
};
