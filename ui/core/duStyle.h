// Style groups and their draw items: pictures, texts, rectangles and lines, each painted in the
// draw states its mask names.
#pragma once

#include <string>
#include <vector>

#include "duResource.h"

// Draw item types.
enum : UINT {
    DUSTYLE_IMAGE = 1,
    DUSTYLE_TEXT = 2,
    DUSTYLE_RECT = 3,
    DUSTYLE_LINE = 4,
};

// The state mask of a `state` attribute value (ignoring case); unknown or missing values give 1.
UINT StateMaskFromName(const wchar_t* name);

class duStyleBase;
// A new empty draw item of type 1..4 with `manager` as its manager; null for other types.
duStyleBase* NewStyleItem(UINT type, duResManager* manager);

// Base of the draw items: placement inside the target rectangle and the state mask.
class duStyleBase : public duObjectImpl<duObject> {
public:
    virtual UINT GetType() = 0;
    // Paints the item inside `rect` (placed as Place describes).
    virtual void Draw(HDC hdc, const RECT* rect, LPCWSTR text, int alpha) = 0;
    // Reads the placement and the state; each item type then reads its own attributes.
    virtual BOOL LoadFromXml(TiXmlElement* element);
    virtual int GetLeft() { return left_; }
    virtual void SetLeft(int value) { left_ = value; }
    virtual int GetTop() { return top_; }
    virtual void SetTop(int value) { top_ = value; }
    virtual int GetRight() { return right_; }
    virtual void SetRight(int value) { right_ = value; }
    virtual int GetBottom() { return bottom_; }
    virtual void SetBottom(int value) { bottom_ = value; }
    virtual int GetWidth() { return width_; }
    virtual void SetWidth(int value) { width_ = value; }
    virtual int GetHeight() { return height_; }
    virtual void SetHeight(int value) { height_ = value; }
    virtual UINT GetState() { return state_; }
    virtual void SetState(UINT mask) { state_ = mask; }

    duResManager* GetResManager() const { return manager_; }
    // The item's rectangle inside `client`: left/top >= 0 count from the left/top edge, negative
    // values from the right/bottom edge; right/bottom are added to the right/bottom edge; a
    // non-zero width/height fixes the size; an empty result covers the whole client.
    RECT Place(const RECT& client) const;
    // Copies the placement and state of another item.
    void CopyBaseFrom(const duStyleBase& other);

protected:
    explicit duStyleBase(duResManager* manager) : manager_(manager) {}
    ~duStyleBase() = default;

private:
    duResManager* manager_;
    int left_ = 0;
    int top_ = 0;
    int right_ = 0;
    int bottom_ = 0;
    int width_ = 0;
    int height_ = 0;
    UINT state_ = DU_STATE_NORMAL;
};

// A picture resource drawn in one of the paint modes.
class duImageStyle : public duStyleBase {
    DU_DECLARE_CLASS(duImageStyle)

public:
    explicit duImageStyle(duResManager* manager) : duStyleBase(manager) {}

    UINT GetType() override { return DUSTYLE_IMAGE; }
    void Draw(HDC hdc, const RECT* rect, LPCWSTR text, int alpha) override;
    BOOL LoadFromXml(TiXmlElement* element) override;

    virtual int GetLeftPart() { return leftPart_; }
    virtual void SetLeftPart(int value) { leftPart_ = value; }
    virtual int GetTopPart() { return topPart_; }
    virtual void SetTopPart(int value) { topPart_ = value; }
    virtual int GetRightPart() { return rightPart_; }
    virtual void SetRightPart(int value) { rightPart_ = value; }
    virtual int GetBottomPart() { return bottomPart_; }
    virtual void SetBottomPart(int value) { bottomPart_ = value; }
    virtual int GetSelectLeft() { return selectLeft_; }
    virtual void SetSelectLeft(int value) { selectLeft_ = value; }
    virtual int GetSelectTop() { return selectTop_; }
    virtual void SetSelectTop(int value) { selectTop_ = value; }
    virtual int GetSelectWidth() { return selectWidth_; }
    virtual void SetSelectWidth(int value) { selectWidth_ = value; }
    virtual int GetSelectHeight() { return selectHeight_; }
    virtual void SetSelectHeight(int value) { selectHeight_ = value; }
    virtual LPCWSTR GetPicFile() { return picFile_.c_str(); }
    virtual void SetPicFile(LPCWSTR name);
    virtual LPCWSTR GetPaintMode() { return paintMode_.c_str(); }
    virtual void SetPaintMode(LPCWSTR mode);

    // Draws `image` instead of the named picture (the gray variant uses it).
    void DrawImage(HDC hdc, const RECT* rect, int alpha, duImage* image);
    void CopyFrom(const duImageStyle& other);

protected:
    ~duImageStyle() = default;

private:
    int leftPart_ = 0;
    int topPart_ = 0;
    int rightPart_ = 0;
    int bottomPart_ = 0;
    int selectLeft_ = 0;
    int selectTop_ = 0;
    int selectWidth_ = 0;
    int selectHeight_ = 0;
    std::wstring picFile_;
    std::wstring paintMode_;
};

// A text drawn with a font resource, keeping the alpha of what lies beneath.
class duTextStyle : public duStyleBase {
    DU_DECLARE_CLASS(duTextStyle)

public:
    explicit duTextStyle(duResManager* manager) : duStyleBase(manager) {}

    UINT GetType() override { return DUSTYLE_TEXT; }
    void Draw(HDC hdc, const RECT* rect, LPCWSTR text, int alpha) override;
    BOOL LoadFromXml(TiXmlElement* element) override;

    // The handle of the named font, or null.
    virtual HFONT GetHFont();
    // Width and height of the text on the screen with this item's font and line mode.
    virtual BOOL MeasureText(LPCWSTR text, SIZE* size);
    virtual LPCWSTR GetFont() { return font_.c_str(); }
    virtual void SetFont(LPCWSTR name);
    virtual COLORREF GetTextColor() { return textColor_; }
    virtual void SetTextColor(COLORREF color) { textColor_ = color; }
    virtual BOOL IsSingleLine() { return singleLine_; }
    virtual void SetSingleLine(BOOL singleLine) { singleLine_ = singleLine; }
    virtual LPCWSTR GetHAlign() { return hAlign_.c_str(); }
    virtual void SetHAlign(LPCWSTR align);
    virtual LPCWSTR GetVAlign() { return vAlign_.c_str(); }
    virtual void SetVAlign(LPCWSTR align);

    // DT_* flags from the alignment texts and the line mode.
    UINT FormatFlags() const;
    void CopyFrom(const duTextStyle& other);

protected:
    ~duTextStyle() = default;

private:
    COLORREF textColor_ = RGB(0, 0, 0);
    BOOL singleLine_ = TRUE;
    std::wstring font_;
    std::wstring hAlign_;
    std::wstring vAlign_;
};

// A GDI+ rectangle: filled and/or bordered.
class duRectStyle : public duStyleBase {
    DU_DECLARE_CLASS(duRectStyle)

public:
    explicit duRectStyle(duResManager* manager) : duStyleBase(manager) {}

    UINT GetType() override { return DUSTYLE_RECT; }
    void Draw(HDC hdc, const RECT* rect, LPCWSTR text, int alpha) override;
    BOOL LoadFromXml(TiXmlElement* element) override;

    virtual COLORREF GetFillColor() { return fillColor_; }
    virtual void SetFillColor(COLORREF color) { fillColor_ = color; }
    virtual COLORREF GetBorderColor() { return borderColor_; }
    virtual void SetBorderColor(COLORREF color) { borderColor_ = color; }
    virtual BOOL IsFill() { return fill_; }
    virtual void SetFill(BOOL fill) { fill_ = fill; }
    virtual BOOL IsBorder() { return border_; }
    virtual void SetBorder(BOOL border) { border_ = border; }
    virtual int GetBorderWidth() { return borderWidth_; }
    virtual void SetBorderWidth(int width) { borderWidth_ = width; }
    virtual LPCWSTR GetBorderType() { return borderType_.c_str(); }
    virtual void SetBorderType(LPCWSTR type);

    void CopyFrom(const duRectStyle& other);

protected:
    ~duRectStyle() = default;

private:
    COLORREF fillColor_ = RGB(255, 255, 255);
    COLORREF borderColor_ = RGB(0, 0, 0);
    BOOL fill_ = FALSE;
    BOOL border_ = FALSE;
    int borderWidth_ = 1;
    std::wstring borderType_;
};

// A GDI+ line between two points measured from the edges of the item's rectangle.
class duLineStyle : public duStyleBase {
    DU_DECLARE_CLASS(duLineStyle)

public:
    explicit duLineStyle(duResManager* manager) : duStyleBase(manager) {}

    UINT GetType() override { return DUSTYLE_LINE; }
    void Draw(HDC hdc, const RECT* rect, LPCWSTR text, int alpha) override;
    BOOL LoadFromXml(TiXmlElement* element) override;

    virtual COLORREF GetColor() { return color_; }
    virtual void SetColor(COLORREF color) { color_ = color; }
    virtual int GetLineWidth() { return lineWidth_; }
    virtual void SetLineWidth(int width) { lineWidth_ = width; }
    virtual LPCWSTR GetLineType() { return lineType_.c_str(); }
    // Null gives "solid".
    virtual void SetLineType(LPCWSTR type);
    virtual POINT GetStartPoint() { return start_; }
    virtual void SetStartPoint(POINT point) { start_ = point; }
    virtual POINT GetEndPoint() { return end_; }
    virtual void SetEndPoint(POINT point) { end_ = point; }

    void CopyFrom(const duLineStyle& other);

protected:
    ~duLineStyle() = default;

private:
    COLORREF color_ = RGB(0, 0, 0);
    int lineWidth_ = 1;
    std::wstring lineType_;
    POINT start_ = {0, 0};
    POINT end_ = {0, 0};
};

// A named, ordered list of draw items (resource kind 5); it owns its items.
class duStyleGroup : public duResBase {
    DU_DECLARE_CLASS(duStyleGroup)

public:
    explicit duStyleGroup(duResManager* manager) : duResBase(manager) {}

    UINT GetType() override { return DURES_STYLE; }
    // Each child element "image", "text", "rect" or "line" (ignoring case) becomes an item.
    BOOL LoadFromXml(TiXmlElement* element) override;

    // Draws every item whose mask meets `state`, in list order.
    virtual void Draw(HDC hdc, const RECT* rect, UINT state, LPCWSTR text, int alpha);
    virtual void DrawNoText(HDC hdc, const RECT* rect, UINT state, LPCWSTR text, int alpha);
    virtual void DrawTextOnly(HDC hdc, const RECT* rect, UINT state, LPCWSTR text, int alpha);
    // As Draw, with every colour and picture turned gray.
    virtual void DrawGray(HDC hdc, const RECT* rect, UINT state, LPCWSTR text, int alpha);
    virtual int GetItemCount() { return static_cast<int>(items_.size()); }
    // Appends the item and takes it over.
    virtual BOOL AddItem(duStyleBase* item);
    // Destroys the item; 0 for a bad index.
    virtual BOOL DeleteItem(int index);
    virtual duStyleBase* GetItem(int index);
    // 0x0 unless a text item matches `state`: then the first such item measures the text.
    virtual BOOL MeasureText(UINT state, LPCWSTR text, SIZE* size);
    virtual BOOL MoveItemUp(int index);
    virtual BOOL MoveItemDown(int index);

protected:
    ~duStyleGroup() = default;

private:
    enum class Filter { All, NoText, TextOnly };
    void DrawItems(HDC hdc, const RECT* rect, UINT state, LPCWSTR text, int alpha, Filter filter);

    std::vector<du_ptr<duStyleBase>> items_;
};
