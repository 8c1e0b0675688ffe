// What an editing model asks of its control, answered through the control's window: repaints, the
// window's caret, the change notification and the clipboard's owner. Shared by the edits.
#pragma once

#include "controls/EditModel.h"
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

}  // namespace controls
