// What the edits share with their window: the answers to their editing model (repaints, the
// window's caret, the change notification, the clipboard's owner), the drag with its capture and
// timer, the hovered state, and the font.
#pragma once

#include "controls/EditModel.h"
#include "controls/PointerTracking.h"
#include "core/duPluginBase.h"

namespace controls {

class EditLink : public editing::EditHost {
public:
    // `changeCode`: the notification sent after each replacement of the text; 0 sends none.
    EditLink(duPluginBase& plugin, UINT changeCode) : plugin_(plugin), changeCode_(changeCode) {}

    void Repaint() override;
    bool TextChanged() override;
    void CreateCaret(int height) override;
    void DestroyCaret() override;
    void ShowCaret() override;
    void HideCaret() override;
    // The model's point is in control coordinates, the window's caret in client coordinates.
    void PlaceCaret(int x, int y) override;
    HWND ClipboardOwner() override;

protected:
    ~EditLink() = default;

    duPluginBase& plugin_;

private:
    UINT changeCode_;
};

// The mouse as the edits handle it: a drag holds the capture and runs the control's timer (the
// caret walks on each tick while the pointer is past the text), and the window's mouse moves, seen
// through the message hook, turn the control's state to `over` and back.
class EditPointer {
public:
    // At creation: the control's timer id from the library-wide counter.
    void TakeTimer() { drag_.TakeTimer(); }
    UINT TimerId() const { return drag_.TimerId(); }
    bool IsDragging() const { return drag_.IsDragging(); }
    // Dragging with the capture still held (mouse moves extend the selection only then).
    bool IsDraggingCaptured() const { return drag_.HoldsCapture(); }
    bool IsHovered() const { return hovered_; }

    // Takes the capture and (re)starts the timer.
    void BeginDrag(duPluginBase& plugin);
    // Stops the timer and releases the capture if the control holds it.
    void EndDrag(duPluginBase& plugin) { drag_.End(plugin); }
    // Another plugin took the mouse, or the window dropped it: the drag ends where it is.
    void CaptureChanged(duPluginBase& plugin, duPlugin* capturing) { drag_.CaptureChanged(plugin, capturing); }
    // The control's OnMouseLeave: a drag of a control that was disabled ends (DragTracker::EndIfDisabled).
    void EndDragIfDisabled(duPluginBase& plugin) { drag_.EndIfDisabled(plugin); }
    // A WM_MOUSEMOVE of the window: entering the control shows `over`, leaving it `normal`.
    void TrackHover(duPluginBase& plugin, LPARAM lParam);

private:
    DragTracker drag_;
    bool hovered_ = false;
};

// The font the skin names, or the system's default GUI font when it is missing.
HFONT EditFont(duPlugin* plugin, LPCWSTR name);
// Gives the host window the keyboard focus unless the control has it: the keys come to the window.
// Call it last: the host may do anything when its window takes the focus, deleting the control too.
void FocusHostWindow(duPluginBase& plugin);
// What an edit does with a message its hook sees: a mouse move feeds the hover, and while the edit
// has the focus its model takes the character and clipboard messages. The answer is the model's.
LRESULT RouteEditHookMessage(duPluginBase& plugin, EditPointer& pointer, editing::EditModel& model, UINT message,
                             WPARAM wParam, LPARAM lParam);

}  // namespace controls
