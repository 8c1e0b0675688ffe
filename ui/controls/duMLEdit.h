// The multi-line edit (element "mledit"): a text box of many lines on the editing model the edits
// share (MultiLineModel), with word wrapping and two optional scroll bars that the skin names.
//
// Its own virtual operations follow the overrides in the order hosts call them through the vtable
// (include/tesselui/EditControls.h). It reports itself as "duPlugin" and sends no notification of
// its own.
#pragma once

#include "controls/ControlSupport.h"
#include "controls/EditLink.h"
#include "controls/MultiLineModel.h"
#include "controls/ScrollSupport.h"
#include "core/AttributeTable.h"

class duScroll;

class duMLEdit : public duPluginBase {
    DU_DECLARE_CLASS_NAMED(duMLEdit, duPlugin)

public:
    using BaseClass = duPluginBase;

    duMLEdit();

    int GetTextLength() override { return model_.Length(); }
    LPCWSTR GetText() override { return model_.Text().c_str(); }
    // Replaces the whole text (no undo, no limit) and updates the scroll bars.
    void SetText(LPCWSTR text) override;
    // A control that had no size when it was made gets its text area with its first size.
    void Resize(const RECT* parentRect) override;
    // A drag goes on outside the edit; an edit disabled during it ends it.
    void OnMouseLeave(POINT pt) override;
    void OnMouseLDown(POINT pt) override;
    void OnMouseLUp(POINT pt) override;
    void OnMouseMove(POINT pt) override;
    // The wheel goes to the vertical scroll bar, which scrolls the edit through OnVScroll.
    void OnMouseWheel(UINT keys, int delta, POINT pt) override;
    // Another plugin took the mouse (or the window dropped it): the drag ends.
    void OnCaptureChanged(duPlugin* plugin) override;
    int OnKillFocus(duPlugin* next) override;
    int OnSetFocus(duPlugin* previous) override;
    // Enter first tells the host window's parent (WM_USER); the character message then breaks the line.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // The drag's scrolling step.
    void OnTimer(UINT id) override;
    void OnVScroll(int code, int position) override;
    void OnHScroll(int code, int position) override;
    // Characters and clipboard messages while focused; hover from the window's mouse moves.
    LRESULT OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // The I-beam over the text area, the arrow elsewhere.
    BOOL OnSetCursor() override;
    void OnCreate() override;
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    virtual int SetSel(int start, int end, BOOL afterWrap);
    virtual DWORD GetSel(int* start, int* end);

    static AttributeList Attributes();

    // Pushes the lines and the view to the scroll bars that exist, are visible and enabled.
    void UpdateScrollBars();

    // Run-time state, for tests.
    const editing::MultiLineModel& Model() const { return model_; }
    bool IsDragging() const { return pointer_.IsDragging(); }
    bool IsHovered() const { return pointer_.IsHovered(); }
    UINT TimerId() const { return pointer_.TimerId(); }

protected:
    ~duMLEdit();

private:
    duScroll* VertBar();
    duScroll* HorzBar();
    SIZE ControlSize();
    POINT Local(POINT client);
    // A point of the window in the control's coordinates, kept inside the text area.
    POINT ClampedLocal(POINT client);
    void ApplyFont();
    // Takes up a font handle that changed under the same name (a replaced skin) before painting.
    void RefreshFont();

    // What the model asks of the edit. The caret is put out of sight while its line is scrolled
    // away, so that the window's caret never shows over other controls.
    class Link final : public controls::EditLink {
    public:
        explicit Link(duMLEdit& edit) : EditLink(edit, 0), edit_(edit) {}
        void PlaceCaret(int x, int y) override;
        void ViewChanged() override { edit_.UpdateScrollBars(); }

    private:
        duMLEdit& edit_;
    };

    // Set once the edit is made; the model's calls before that find no scroll bars to update.
    bool initialised_ = false;
    controls::ScrollBarAttributes bars_;
    editing::EditAttributes attributes_;
    Link link_{*this};
    editing::MultiLineModel model_;

    controls::EditPointer pointer_;
    // Where the pointer is during a drag: -1 before the text area, 1 after it, 0 inside.
    int dragX_ = 0;
    int dragY_ = 0;
};
