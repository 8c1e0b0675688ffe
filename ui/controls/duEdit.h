// The single-line text boxes: the edit and the spin box (an edit for numbers with two step buttons).
//
// Each class declares its own virtual operations right after the overrides, in the order hosts call
// them through the vtable (include/tesselui/EditControls.h). The text, the selection, the undo
// record, the keyboard and the drawing of the text are the shared editing model (EditModel).
#pragma once

#include "controls/ControlSupport.h"
#include "controls/EditLink.h"
#include "controls/EditModel.h"
#include "core/AttributeTable.h"

// The rows of the edit's attributes, shared by the tables of the edit and of the classes built on it
// (the spin box, the combo box).
#define DU_EDIT_ATTRIBUTE_ROWS(cls)                                                                               \
    DU_GROUP_ATTRIBUTE(cls, attributes_, L"leftborder", DUPT_INT, leftBorder, "GetLeftBorder", "SetLeftBorder",   \
                       L"inset of the text area from the left edge"),                                             \
        DU_GROUP_ATTRIBUTE(cls, attributes_, L"topborder", DUPT_INT, topBorder, "GetTopBorder", "SetTopBorder",   \
                           L"inset of the text area from the top edge"),                                          \
        DU_GROUP_ATTRIBUTE(cls, attributes_, L"rightborder", DUPT_INT, rightBorder, "GetRightBorder",             \
                           "SetRightBorder", L"inset of the text area from the right edge"),                      \
        DU_GROUP_ATTRIBUTE(cls, attributes_, L"bottomborder", DUPT_INT, bottomBorder, "GetBottomBorder",          \
                           "SetBottomBorder", L"stored; a single line does not use it"),                          \
        DU_GROUP_ATTRIBUTE(cls, attributes_, L"font", DUPT_FONT, font, "GetFont", "SetFont",                      \
                           L"font of the text; the system's default GUI font when it is missing"),                \
        DU_GROUP_ATTRIBUTE(cls, attributes_, L"textcolor", DUPT_COLOR, textColor, "GetTextColor", "SetTextColor", \
                           L"colour of the text that is not selected"),                                           \
        DU_GROUP_ATTRIBUTE(cls, attributes_, L"selectcolor", DUPT_COLOR, selectColor, "GetSelectColor",           \
                           "SetSelectColor",                                                                      \
                           L"background of the selected text (the text itself in the complementary colour); "     \
                           L"the default is the system's highlight colour"),                                      \
        DU_GROUP_ATTRIBUTE(cls, attributes_, L"readonly", DUPT_BOOL, readOnly, "IsReadOnly", "SetReadOnly",       \
                           L"no editing; the caret, selection and copying still work"),                           \
        DU_GROUP_ATTRIBUTE(cls, attributes_, L"password", DUPT_BOOL, password, "IsPassword", "SetPassword",       \
                           L"every character shows as \"*\", and the text never goes to the clipboard"),          \
        DU_GROUP_ATTRIBUTE(cls, attributes_, L"number", DUPT_BOOL, number, "IsNumber", "SetNumber",               \
                           L"only the digits 0 to 9 and \"-\" can be typed")

// The edit (element "edit"). It takes its keys as a message hook of its window while it has the
// focus, keeps the window's caret at its caret, selects with the mouse (a drag past either end
// scrolls one character every 100 ms) and sends DUM_EDITCHANGE after every replacement of its text.
class duEdit : public duPluginBase {
    DU_DECLARE_CLASS(duEdit)

public:
    using BaseClass = duPluginBase;

    duEdit();

    int GetTextLength() override { return model_.Length(); }
    LPCWSTR GetText() override { return model_.Text().c_str(); }
    // Replaces the whole text (no undo, no limit), caret at 0, then DUM_EDITCHANGE.
    void SetText(LPCWSTR text) override;
    // Lays the text area out again for the new size.
    void Resize(const RECT* parentRect) override;
    // A drag goes on outside the edit; an edit disabled during it ends it.
    void OnMouseLeave(POINT pt) override;
    void OnMouseLDown(POINT pt) override;
    void OnMouseLUp(POINT pt) override;
    void OnMouseMove(POINT pt) override;
    // Selects the word under the caret and drags on from there.
    void OnMouseDbClick(POINT pt) override;
    // Another plugin took the mouse (or the window dropped it): the drag ends.
    void OnCaptureChanged(duPlugin* plugin) override;
    int OnKillFocus(duPlugin* next) override;
    int OnSetFocus(duPlugin* previous) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // The drag's scrolling step.
    void OnTimer(UINT id) override;
    // Characters and clipboard messages while focused; hover from the window's mouse moves.
    LRESULT OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // The I-beam over the text area, the arrow elsewhere.
    BOOL OnSetCursor() override;
    void OnCreate() override;
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    virtual int CharFromPos(int x, int y);
    virtual int GetLimitText() { return model_.Limit(); }
    virtual WCHAR GetPasswordChar() { return editing::EditModel::kPasswordChar; }
    virtual DWORD GetSel();
    virtual void PosFromChar(int index, POINT* point);
    virtual void SetLimitText(int limit) { model_.SetLimit(limit); }
    virtual void ReplaceSel(LPCWSTR text, BOOL canUndo);
    virtual BOOL IsReadOnly() { return attributes_.readOnly; }
    virtual BOOL IsPassword() { return attributes_.password; }
    virtual BOOL IsNumber() { return attributes_.number; }
    virtual void SetSel(int start, int end) { model_.SetSel(start, end); }
    virtual void Paste() { (void)model_.Paste(); }
    virtual void Copy() { model_.Copy(); }
    virtual void Clear() { (void)model_.Clear(); }
    virtual void Cut() { (void)model_.Cut(); }
    virtual void SetReadOnly(BOOL value) { attributes_.readOnly = value ? 1 : 0; }
    // Password mode shows every character as "*": the text is measured and drawn again.
    virtual void SetPassword(BOOL value);
    virtual void SetNumber(BOOL value) { attributes_.number = value ? 1 : 0; }
    virtual LPCWSTR GetFont() { return attributes_.font; }
    virtual void SetFont(LPCWSTR name);
    virtual COLORREF GetTextColor() { return attributes_.textColor; }
    virtual void SetTextColor(COLORREF color) { attributes_.textColor = color; }
    virtual COLORREF GetSelectColor() { return attributes_.selectColor; }
    virtual void SetSelectColor(COLORREF color) { attributes_.selectColor = color; }
    virtual int GetLeftBorder() { return attributes_.leftBorder; }
    virtual void SetLeftBorder(int value) { attributes_.leftBorder = value; }
    virtual int GetTopBorder() { return attributes_.topBorder; }
    virtual void SetTopBorder(int value) { attributes_.topBorder = value; }
    virtual int GetRightBorder() { return attributes_.rightBorder; }
    virtual void SetRightBorder(int value) { attributes_.rightBorder = value; }
    virtual int GetBottomBorder() { return attributes_.bottomBorder; }
    virtual void SetBottomBorder(int value) { attributes_.bottomBorder = value; }

    static AttributeList Attributes();

    // Run-time state, for tests.
    const editing::EditModel& Model() const { return model_; }
    bool IsDragging() const { return pointer_.IsDragging(); }
    bool IsHovered() const { return pointer_.IsHovered(); }
    int DragDirection() const { return dragDirection_; }
    UINT TimerId() const { return pointer_.TimerId(); }

protected:
    ~duEdit();

    // The control's size, for the model's layout.
    SIZE ControlSize();
    // A point of the window in the control's coordinates, kept inside the text area.
    POINT ClampedLocal(POINT client);
    // The edit's own reaction to a press: select from there and drag.
    void BeginDrag(POINT client);
    // The edit's own reaction to a release: the drag ends.
    void EndDrag();
    bool InTextArea(POINT client);
    // Resolves `font` (the default GUI font when it is missing) and lays the text out with it.
    void ApplyFont();
    // Takes up a font handle that changed under the same name (a replaced skin) before painting.
    void RefreshFont();

    // What the model asks of the edit, answered through the edit's window. A member rather than a
    // base: overriders of a second base's operations would take slots in the edit's own vtable,
    // where the spin box's operations must follow the edit's.
    class Link final : public controls::EditLink {
    public:
        explicit Link(duEdit& edit) : EditLink(edit, DUM_EDITCHANGE) {}
    };

    editing::EditAttributes attributes_;
    Link link_{*this};
    editing::EditModel model_;

private:
    controls::EditPointer pointer_;
    int dragDirection_ = 0;
};

// The spin box (element "spin"): an edit in number mode with an up and a down button at its right.
// A click on a button steps `value` by one, shows it and sends DUM_SPINCHANGE; there is no minimum,
// maximum or other step, and typing changes the text only.
class duSpin : public duEdit {
    DU_DECLARE_CLASS(duSpin)

public:
    using BaseClass = duEdit;

    duSpin() = default;

    // Both buttons back to `normal` (and the edit's leave).
    void OnMouseLeave(POINT pt) override;
    void OnMouseLDown(POINT pt) override;
    void OnMouseLUp(POINT pt) override;
    void OnMouseDbClick(POINT pt) override;
    void OnCreate() override;
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    virtual int GetValue() { return value_; }
    virtual void SetValue(int value);

    static AttributeList Attributes();

    // The buttons in control coordinates and their states (normal or press: a press lasts until
    // the release on the button or until the pointer leaves the control).
    RECT UpRect();
    RECT DownRect();
    UINT UpState() const { return ButtonState(kUpButton); }
    UINT DownState() const { return ButtonState(kDownButton); }

protected:
    ~duSpin() = default;

private:
    // The two buttons as the part tracker numbers them.
    enum Button { kUpButton = 0, kDownButton = 1 };

    [[nodiscard]] bool Step(int delta);
    // The button at a point in control coordinates, PartTracker::kNoPart for none.
    int ButtonAt(POINT local);
    UINT ButtonState(int button) const { return buttons_.IsPressed(button) ? DU_STATE_PRESS : DU_STATE_NORMAL; }

    INT32 value_ = 0;
    INT32 spinLeft_ = 0;
    INT32 spinWidth_ = 0;
    INT32 spinTop_ = 0;
    INT32 spinBottom_ = 0;
    wchar_t upStyle_[kTextFieldChars] = {};
    wchar_t downStyle_[kTextFieldChars] = {};

    // Only the pressed button counts: the buttons show no hover.
    controls::PartTracker buttons_;
};
