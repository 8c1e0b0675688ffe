// The drags that hold the mouse capture (a slider's thumb, a scroll bar's thumb, a splitter, an
// edit's selection) when the control is disabled in the middle of one: a disabled control hears no
// release, so the drag must end at the disable, or the window's mouse stays captured for good.
#include <gtest/gtest.h>

#include <functional>

#include "control_fixture.h"
#include "controls/duButton.h"
#include "controls/duEdit.h"
#include "controls/duMLEdit.h"
#include "controls/duScroll.h"
#include "controls/duSlider.h"

namespace {

using controltest::ControlTheme;
using controltest::ControlWindow;

// The slider's thumb covers (55,12)-(65,28); the bar's thumb (10,134)-(30,166); the splitter lies
// at x 290..296 between "one" and "two"; the button (100,260)-(160,290) shows whether the window
// routes the mouse again.
const wchar_t kDrags[] =
    L"<duwindow name=\"main\" width=\"400\" height=\"300\">"
    L" <slider name=\"slider\" style=\"states\" thumbstyle=\"states\" left=\"10\" top=\"10\" width=\"200\""
    L"  height=\"20\" maxpos=\"100\" pos=\"25\" thumbwidth=\"10\" thumbheight=\"16\"/>"
    L" <scrollbar name=\"bar\" style=\"states\" thumbstyle=\"states\" left=\"10\" top=\"50\" width=\"20\""
    L"  height=\"200\" maxpos=\"100\" page=\"20\" arrowheight=\"20\" pos=\"40\"/>"
    L" <static name=\"one\" style=\"states\" left=\"250\" width=\"40\" top=\"0\" height=\"100\"/>"
    L" <splitter name=\"split\" style=\"states\" firstpluginname=\"one\" secondpluginname=\"two\" left=\"290\""
    L"  width=\"6\" top=\"0\" height=\"100\"/>"
    L" <static name=\"two\" style=\"states\" left=\"296\" width=\"100\" top=\"0\" height=\"100\"/>"
    L" <edit name=\"edit\" style=\"states\" font=\"f\" text=\"some text\" left=\"250\" top=\"120\" width=\"140\""
    L"  height=\"24\"/>"
    L" <mledit name=\"mledit\" style=\"states\" font=\"f\" text=\"more text\" left=\"250\" top=\"160\""
    L"  width=\"140\" height=\"60\"/>"
    L" <button name=\"other\" style=\"states\" left=\"100\" top=\"260\" width=\"60\" height=\"30\"/>"
    L"</duwindow>";

TEST(ControlDragTest, DisablingTheControlEndsItsDragAndFreesTheMouse) {
    struct Case {
        const wchar_t* name;
        POINT press;
        std::function<bool(duPlugin*)> dragging;
    };
    const Case cases[] = {
        {L"slider", {60, 20}, [](duPlugin* p) { return static_cast<duSlider*>(p)->IsDragging(); }},
        {L"bar", {20, 150}, [](duPlugin* p) { return static_cast<duScroll*>(AsPluginBase(p))->IsDragging(); }},
        {L"split", {293, 50}, [](duPlugin* p) { return static_cast<duSplitter*>(p)->IsDragging(); }},
        {L"edit", {260, 130}, [](duPlugin* p) { return static_cast<duEdit*>(p)->IsDragging(); }},
        {L"mledit", {260, 170}, [](duPlugin* p) { return static_cast<duMLEdit*>(p)->IsDragging(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        ControlWindow w(kDrags, ControlTheme(), {}, 400, 300);
        ASSERT_TRUE(w.attached());
        duPlugin* control = w[c.name];
        auto* other = static_cast<duButton*>(w[L"other"]);
        ASSERT_TRUE(control && other);
        w.Move(c.press.x, c.press.y);
        w.Down(c.press.x, c.press.y);
        ASSERT_TRUE(c.dragging(control));
        ASSERT_EQ(GetCapture(), w.hwnd());

        Plugin_SetDisable(control, TRUE);
        EXPECT_FALSE(c.dragging(control));
        EXPECT_EQ(GetCapture(), nullptr);
        w.Up(c.press.x, c.press.y);
        w.Move(130, 275);
        EXPECT_EQ(other->GetState(), static_cast<UINT>(DU_STATE_OVER));
    }
}

}  // namespace
