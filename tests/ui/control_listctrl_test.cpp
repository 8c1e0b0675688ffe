// The list control driven through real window messages: rows cloned from a template under the
// header, only the rows in view shown and laid out, the wheel and the bars moving them, header and
// rows moving sideways together, a separator drag resizing the rows' cells, rows inserted above the
// view keeping the view's content, swaps and deletions (also while scrolled to the end and from
// outside), the hot and selected rows, rows of their own heights, and bad templates and indexes.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "controls/duHeaderCtrl.h"
#include "controls/duListCtrl.h"
#include "core/LibraryServices.h"
#include "core/PluginFactory.h"
#include "core/PluginTree.h"

namespace {

using controltest::Canvas;
using controltest::ColorAt;
using controltest::ControlTheme;
using controltest::ControlWindow;
using controltest::FillItem;
using controltest::RectOf;
using controltest::SolidPng;

constexpr COLORREF kCell0 = RGB(200, 10, 10);
constexpr COLORREF kCell1 = RGB(10, 200, 10);
constexpr COLORREF kCell2 = RGB(10, 10, 200);
constexpr COLORREF kTrack = RGB(128, 128, 128);
constexpr COLORREF kSeparator = RGB(0x11, 0x22, 0x33);

// A plain control that counts how often rows made from it are laid out and shown or hidden.
class RowProbe : public duPluginBase {
    DU_DECLARE_CLASS(RowProbe)

public:
    using BaseClass = duPluginBase;

    static inline int resizes = 0;
    static inline int visibilityChanges = 0;
    static inline int alive = 0;

    RowProbe() { ++alive; }

    void Resize(const RECT* parentRect) override {
        ++resizes;
        BaseClass::Resize(parentRect);
    }
    void SetVisible(BOOL visible) override {
        ++visibilityChanges;
        BaseClass::SetVisible(visible);
    }
    void OnCreate() override {}
    void OnInit() override {}
    void DrawObject(HDC) override {}

private:
    ~RowProbe() { --alive; }
};

const bool kProbeRegistered = RegisterPluginClass(L"rowprobe", &MakePlugin<RowProbe>);

std::wstring Style(const wchar_t* name, COLORREF color) {
    return std::wstring(L"<style name=\"") + name + L"\">" + FillItem(L"all", color) + L"</style>";
}

std::wstring ListTheme() {
    return ControlTheme(Style(L"c0", kCell0) + Style(L"c1", kCell1) + Style(L"c2", kCell2) + Style(L"track", kTrack),
                        L"<image name=\"sep\" value=\"sep.png\"/>");
}

const std::wstring kTemplateName(127, L'n');

// A 200 x 20 header over a 200 x 100 list of 20-pixel rows, with its bars (16 and 12 pixels). Columns 100, 50 and 70 wide with 2-pixel separators and a 1-pixel border:
// 228 wide, so both bars show and the view is 184 x 88.
std::wstring ListWindow(const std::wstring& listExtra = L"headerctrl=\"head\"") {
    return L"<duwindow name=\"main\" width=\"400\" height=\"300\">"
           L" <headerctrl name=\"head\" left=\"0\" top=\"0\" width=\"200\" height=\"20\" borderwidth=\"1\""
           L"  sepwidth=\"2\" sepimage=\"sep\" itemstyle=\"states\" listctrl=\"list\"/>"
           L" <listctrl name=\"list\" left=\"0\" top=\"20\" width=\"200\" height=\"100\" vertscrollbar=\"vbar\""
           L"  horzscrollbar=\"hbar\" " +
           listExtra +
           L">"
           L"  <scrollbar name=\"vbar\" style=\"track\" step=\"10\" horzanchor=\"0\" left=\"-16\""
           L"   width=\"16\" vertanchor=\"2\"/>"
           L"  <scrollbar name=\"hbar\" style=\"track\" vert=\"false\" step=\"10\" vertanchor=\"0\""
           L"   top=\"-12\" height=\"12\" horzanchor=\"2\"/>"
           L" </listctrl>"
           L" <static name=\"row\" visible=\"false\" left=\"0\" top=\"0\" width=\"228\" height=\"20\">"
           L"  <static name=\"cell0\" style=\"c0\" left=\"0\" top=\"0\" width=\"10\" height=\"20\"/>"
           L"  <static name=\"cell1\" style=\"c1\" left=\"0\" top=\"0\" width=\"10\" height=\"20\"/>"
           L"  <static name=\"cell2\" style=\"c2\" left=\"0\" top=\"0\" width=\"10\" height=\"20\"/>"
           L" </static>"
           L" <static name=\"tall\" visible=\"false\" left=\"0\" top=\"0\" width=\"228\" height=\"40\"/>"
           L" <static name=\"short\" visible=\"false\" left=\"0\" top=\"0\" width=\"228\" height=\"20\">"
           L"  <static name=\"only\" style=\"c2\" left=\"0\" top=\"0\" width=\"10\" height=\"20\"/>"
           L" </static>"
           L" <static name=\"huge\" visible=\"false\" left=\"0\" top=\"0\" width=\"50\" height=\"100000000\"/>"
           L" <static name=\"row100\" left=\"300\" top=\"200\" width=\"10\" height=\"10\"/>"
           L" <static name=\"" +
           kTemplateName +
           L"\" visible=\"false\" left=\"0\" top=\"0\" width=\"50\" height=\"20\"/>"
           L" <rowprobe name=\"probe\" visible=\"false\" left=\"0\" top=\"0\" width=\"228\" height=\"20\"/>"
           L" <static name=\"elsewhere\" left=\"300\" top=\"0\" width=\"50\" height=\"50\"/>"
           L"</duwindow>";
}

using ListControlWindow = ControlWindow;

class ListCtrlTest : public ::testing::Test {
protected:
    ListControlWindow w{ListWindow(), ListTheme(), {{"sep.png", SolidPng(2, 4, 0xFF112233)}}, 400, 300};
    duHeaderCtrl* head = static_cast<duHeaderCtrl*>(AsPluginBase(w[L"head"]));
    duListCtrl* list = static_cast<duListCtrl*>(AsPluginBase(w[L"list"]));
    duScroll* vbar = static_cast<duScroll*>(AsPluginBase(w[L"vbar"]));
    duScroll* hbar = static_cast<duScroll*>(AsPluginBase(w[L"hbar"]));

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        ASSERT_TRUE(head && list && vbar && hbar);
        ASSERT_TRUE(head->InsertColumn(-1, L"", FALSE, 100, nullptr));
        ASSERT_TRUE(head->InsertColumn(-1, L"", FALSE, 50, nullptr));
        ASSERT_TRUE(head->InsertColumn(-1, L"", FALSE, 70, nullptr));
        for (int i = 0; i < 20; ++i)
            ASSERT_NE(list->InsertRow(-1, L"row"), nullptr);
    }

    RECT RowRect(int index) { return RectOf(list->GetRow(index)); }
    duPlugin* Cell(int row, int column) {
        duPlugin* cell = list->GetRow(row)->GetFirstChild();
        for (int i = 0; i < column && cell; ++i)
            cell = cell->GetNextSibling();
        return cell;
    }
    // The indexes of the rows shown, ascending.
    std::vector<int> Shown() {
        std::vector<int> out;
        for (int i = 0; i < list->GetRowCount(); ++i) {
            if (list->GetRow(i)->IsVisible()) out.push_back(i);
        }
        return out;
    }
    static std::vector<int> Range(int first, int end) {
        std::vector<int> out;
        for (int i = first; i < end; ++i)
            out.push_back(i);
        return out;
    }
    // The view's bottom edge in the window while both bars show.
    static constexpr LONG kViewBottom = 20 + 88;
};

TEST_F(ListCtrlTest, RowsAreClonedUnderTheHeaderAndOnlyThoseInViewShow) {
    EXPECT_EQ(list->GetRowCount(), 20);
    EXPECT_STREQ(list->GetRow(0)->GetName(), L"row1");
    EXPECT_STREQ(list->GetRow(1)->GetName(), L"row2");
    EXPECT_EQ(list->GetRow(19)->GetParent(), static_cast<duPlugin*>(list));
    SIZE content{};
    list->GetContentSize(&content);
    EXPECT_EQ(content.cx, 228);
    EXPECT_EQ(content.cy, 400);
    EXPECT_TRUE(list->IsVertBarShown());
    EXPECT_TRUE(list->IsHorzBarShown());
    EXPECT_EQ(vbar->GetPage(), 88);
    EXPECT_EQ(hbar->GetPage(), 184);

    // Rows 0 to 4 meet the 88 pixels of the view.
    EXPECT_EQ(Shown(), Range(0, 5));
    EXPECT_EQ(list->ShownRows().size(), 5u);
    EXPECT_EQ(list->GetFirstVisibleRow(), list->GetRow(0));
    EXPECT_EQ(RowRect(0).top, 20);
    EXPECT_EQ(RowRect(4).top, 100);
    EXPECT_EQ(RowRect(4).right, 228);
    // The n-th child is column n: at the column's left edge, as wide as it and its separator.
    const LONG lefts[] = {1, 103, 155}, rights[] = {103, 155, 227};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(RectOf(Cell(2, c)).left, lefts[c]);
        EXPECT_EQ(RectOf(Cell(2, c)).right, rights[c]);
        EXPECT_EQ(Cell(15, c)->GetPosWidth(), rights[c] - lefts[c]);
    }
    EXPECT_EQ(list->GetRowIndex(list->GetRow(7)), 7);

    // What shows: the cells in the view, the bars above the row that runs under the horizontal one.
    Canvas canvas(400, 300);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 50, 30), kCell0);
    EXPECT_EQ(ColorAt(canvas, 120, 30), kCell1);
    EXPECT_EQ(ColorAt(canvas, 170, 90), kCell2);
    EXPECT_EQ(ColorAt(canvas, 50, 114), kTrack);
    EXPECT_EQ(ColorAt(canvas, 190, 50), kTrack);
    EXPECT_EQ(ColorAt(canvas, 210, 30), RGB(0, 0, 0));
    // The bars are above the rows for the mouse too, though the skin gave them no layer of their own.
    w.Move(190, 50);
    EXPECT_EQ(w.context()->hot(), static_cast<duPlugin*>(vbar));
    w.Move(50, 114);
    EXPECT_EQ(w.context()->hot(), static_cast<duPlugin*>(hbar));
}

TEST_F(ListCtrlTest, TheWheelOverTheListMovesTheRows) {
    w.Wheel(50, 60, -120);
    EXPECT_EQ(list->VertOffset(), 10);
    EXPECT_EQ(vbar->GetPos(), 10);
    EXPECT_EQ(RowRect(0).top, 10);
    EXPECT_EQ(Shown(), Range(0, 5));
    w.Wheel(50, 60, -360);
    EXPECT_EQ(list->VertOffset(), 40);
    // Row 0 and 1 left the view, rows 5 and 6 came in.
    EXPECT_EQ(Shown(), Range(2, 7));
    EXPECT_EQ(RowRect(2).top, 20);
    EXPECT_EQ(list->GetFirstVisibleRow(), list->GetRow(2));
    w.Wheel(50, 60, 120);
    EXPECT_EQ(list->VertOffset(), 30);
    EXPECT_EQ(Shown(), Range(1, 6));

    // Outside the list the wheel does nothing.
    w.Wheel(320, 20, -120);
    EXPECT_EQ(list->VertOffset(), 30);

    // The focused list turns once per notch, not twice.
    w.context()->SetFocusPlugin(list);
    w.Wheel(50, 60, -120);
    EXPECT_EQ(list->VertOffset(), 40);
    // ... and so does a list whose row holds the focus.
    w.context()->SetFocusPlugin(Cell(3, 1));
    w.Wheel(50, 60, -120);
    EXPECT_EQ(list->VertOffset(), 50);
    // The thumb dragged to the end shows the last rows.
    list->ScrollRowsTo(INT_MAX);
    EXPECT_EQ(list->VertOffset(), 400 - 88);
    EXPECT_EQ(RowRect(19).bottom, kViewBottom);
    EXPECT_EQ(Shown(), Range(15, 20));
}

TEST(ListCtrlCostTest, AWheelStepLaysOutOnlyTheRowsInView) {
    ASSERT_TRUE(kProbeRegistered);
    const int aliveBefore = RowProbe::alive;
    auto window = std::make_unique<ListControlWindow>(
        ListWindow(), ListTheme(), std::vector<TestZipEntry>{{"sep.png", SolidPng(2, 4, 0xFF112233)}}, 400, 300);
    ListControlWindow& w = *window;
    ASSERT_TRUE(w.attached());
    auto* list = static_cast<duListCtrl*>(AsPluginBase(w[L"list"]));
    for (int i = 0; i < 1000; ++i)
        ASSERT_NE(list->InsertRow(-1, L"probe"), nullptr);
    // Appending below the view lays out nothing that shows.
    RowProbe::resizes = RowProbe::visibilityChanges = 0;
    ASSERT_NE(list->InsertRow(-1, L"probe"), nullptr);
    EXPECT_LE(RowProbe::resizes, 2);
    EXPECT_LE(RowProbe::visibilityChanges, 2);

    for (int delta : {-120, -240, 120, -1200}) {
        SCOPED_TRACE(delta);
        RowProbe::resizes = RowProbe::visibilityChanges = 0;
        w.Wheel(50, 60, delta);
        // Each row in view is placed once; only rows that came or went change their flag. The view
        // is 100 pixels high (no columns, no horizontal bar): 5 or 6 rows meet it.
        EXPECT_LE(list->ShownRows().size(), 6u);
        EXPECT_LE(RowProbe::resizes, static_cast<int>(list->ShownRows().size()));
        EXPECT_LE(RowProbe::visibilityChanges, 12);
    }
    // Rows out of view are out of the window's z-order layers, which painting and hit testing walk.
    const duZorderList& layers = w.context()->zorderList();
    for (int i = 0; i < list->GetRowCount(); ++i) {
        duPlugin* row = list->GetRow(i);
        EXPECT_EQ(layers.Contains(row), row->IsVisible() != FALSE) << i;
    }
    Canvas canvas(400, 300);
    w.PaintInto(canvas);
    // They are deleted and destroyed as any plugin: one now, the others (and the template) with the
    // window.
    EXPECT_TRUE(list->DeleteRow(500));
    EXPECT_EQ(RowProbe::alive, aliveBefore + 1001);
    window.reset();
    EXPECT_EQ(RowProbe::alive, aliveBefore);
}

TEST_F(ListCtrlTest, RowsInsertedAboveTheViewKeepItsContent) {
    list->ScrollRowsTo(50);
    ASSERT_EQ(list->VertOffset(), 50);
    duPlugin* top = list->GetFirstVisibleRow();
    ASSERT_EQ(top, list->GetRow(2));
    const RECT before = RectOf(top);

    duPlugin* added = list->InsertRow(0, L"row");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(list->GetRow(0), added);
    EXPECT_FALSE(added->IsVisible());
    EXPECT_EQ(list->VertOffset(), 70);
    EXPECT_EQ(vbar->GetPos(), 70);
    EXPECT_EQ(list->GetFirstVisibleRow(), top);
    RECT after = RectOf(top);
    EXPECT_TRUE(EqualRect(&before, &after));
    // Right before the first row in view: the same.
    ASSERT_NE(list->InsertRow(3, L"tall"), nullptr);
    EXPECT_EQ(list->VertOffset(), 110);
    EXPECT_EQ(list->GetFirstVisibleRow(), top);
    after = RectOf(top);
    EXPECT_TRUE(EqualRect(&before, &after));
    // After it, the view stays and the rows below move down.
    const RECT nextBefore = RectOf(list->GetRow(5));
    duPlugin* below = list->InsertRow(5, L"row");
    EXPECT_EQ(list->VertOffset(), 110);
    EXPECT_EQ(RectOf(below).top, nextBefore.top);
    EXPECT_TRUE(below->IsVisible());
    EXPECT_EQ(RectOf(list->GetRow(6)).top, nextBefore.top + 20);
    SIZE content{};
    list->GetContentSize(&content);
    EXPECT_EQ(content.cy, 22 * 20 + 40);

    // A list at its top stays at its top.
    list->ScrollRowsTo(0);
    duPlugin* first = list->InsertRow(0, L"row");
    EXPECT_EQ(list->VertOffset(), 0);
    EXPECT_EQ(list->GetFirstVisibleRow(), first);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_EQ(RectOf(first).top, 20);
}

TEST_F(ListCtrlTest, SwapAndDelete) {
    duPlugin* r0 = list->GetRow(0);
    duPlugin* r1 = list->GetRow(1);
    duPlugin* r2 = list->GetRow(2);
    duPlugin* r10 = list->GetRow(10);
    EXPECT_TRUE(list->SwapRows(0, 2));
    EXPECT_EQ(list->GetRow(0), r2);
    EXPECT_EQ(list->GetRow(2), r0);
    EXPECT_EQ(RectOf(r2).top, 20);
    EXPECT_EQ(RectOf(r0).top, 60);
    // With a row out of view: they trade places and visibility.
    EXPECT_TRUE(list->SwapRows(1, 10));
    EXPECT_TRUE(r10->IsVisible());
    EXPECT_FALSE(r1->IsVisible());
    EXPECT_EQ(RectOf(r10).top, 40);
    for (auto bad : {std::make_pair(3, 3), std::make_pair(-1, 2), std::make_pair(0, 20), std::make_pair(20, 0)})
        EXPECT_FALSE(list->SwapRows(bad.first, bad.second));

    EXPECT_TRUE(list->DeleteRow(0));
    EXPECT_FALSE(IsValidPlugin(r2));
    EXPECT_EQ(list->GetRowCount(), 19);
    EXPECT_EQ(list->GetRow(0), r10);
    EXPECT_EQ(RectOf(r10).top, 20);
    EXPECT_EQ(Shown(), Range(0, 5));

    // A row above the view goes: the view keeps its content.
    list->ScrollRowsTo(50);
    duPlugin* top = list->GetFirstVisibleRow();
    const RECT before = RectOf(top);
    EXPECT_TRUE(list->DeleteRow(0));
    EXPECT_EQ(list->VertOffset(), 30);
    EXPECT_EQ(list->GetFirstVisibleRow(), top);
    const RECT after = RectOf(top);
    EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(ListCtrlTest, DeletingWhileScrolledToTheEndKeepsTheViewInsideTheList) {
    list->ScrollRowsTo(INT_MAX);
    ASSERT_EQ(list->VertOffset(), 312);
    while (list->GetRowCount() > 0) {
        const int count = list->GetRowCount();
        SCOPED_TRACE(count);
        // The last row at the end of a full view, or every row from the top when they fit.
        if (count * 20 > 88) {
            EXPECT_EQ(list->VertOffset(), count * 20 - 88);
            EXPECT_EQ(vbar->GetPos(), count * 20 - 88);
            EXPECT_EQ(RowRect(count - 1).bottom, kViewBottom);
        } else {
            EXPECT_EQ(list->VertOffset(), 0);
            EXPECT_EQ(RowRect(0).top, 20);
        }
        duPlugin* first = list->GetFirstVisibleRow();
        ASSERT_NE(first, nullptr);
        EXPECT_GE(list->GetRowIndex(first), 0);
        for (duPlugin* row : list->ShownRows())
            EXPECT_GE(list->GetRowIndex(row), 0);
        ASSERT_TRUE(list->DeleteRow(count - 1));
    }
    EXPECT_EQ(list->GetFirstVisibleRow(), nullptr);
    EXPECT_TRUE(list->ShownRows().empty());
    EXPECT_FALSE(list->IsVertBarShown());
    Canvas canvas(400, 300);
    w.PaintInto(canvas);
}

TEST_F(ListCtrlTest, RowsDeletedFromOutsideOrAllAtOnceLeaveTheList) {
    duPlugin* r1 = list->GetRow(1);
    duPlugin* r2 = list->GetRow(2);
    list->ScrollRowsTo(INT_MAX);
    Plugin_Delete(list->GetRow(19));
    Plugin_Delete(r1);
    EXPECT_EQ(list->GetRowCount(), 18);
    EXPECT_EQ(list->GetRow(1), r2);
    EXPECT_EQ(list->GetRowIndex(r2), 1);
    EXPECT_EQ(list->VertOffset(), 18 * 20 - 88);
    EXPECT_EQ(RowRect(17).bottom, kViewBottom);
    for (duPlugin* row : list->ShownRows())
        EXPECT_TRUE(IsValidPlugin(row));
    Canvas canvas(400, 300);
    w.PaintInto(canvas);

    std::vector<duPlugin*> rows;
    for (int i = 0; i < list->GetRowCount(); ++i)
        rows.push_back(list->GetRow(i));
    list->DeleteAllRows();
    EXPECT_EQ(list->GetRowCount(), 0);
    for (duPlugin* row : rows)
        EXPECT_FALSE(IsValidPlugin(row));
    EXPECT_FALSE(list->IsVertBarShown());
    EXPECT_EQ(list->VertOffset(), 0);
    // The list works on after that.
    EXPECT_NE(list->InsertRow(-1, L"row"), nullptr);
    EXPECT_EQ(RowRect(0).top, 20);
}

TEST_F(ListCtrlTest, HotAndSelectedRowsFollowThePointer) {
    w.Move(50, 45);
    EXPECT_EQ(list->GetHotRow(), list->GetRow(1));
    w.Down(50, 45);
    w.Up(50, 45);
    EXPECT_EQ(list->GetSelRow(), list->GetRow(1));
    w.RightClick(150, 65);
    EXPECT_EQ(list->GetSelRow(), list->GetRow(2));
    EXPECT_EQ(list->GetHotRow(), list->GetRow(2));
    // Over a bar, right of the rows or outside the list: no hot row.
    w.Move(192, 45);
    EXPECT_EQ(list->GetHotRow(), nullptr);
    w.Move(320, 45);
    EXPECT_EQ(list->GetHotRow(), nullptr);
    // Rows inserted above move the selection with its row; deleting it clears it.
    duPlugin* selected = list->GetSelRow();
    ASSERT_NE(list->InsertRow(0, L"row"), nullptr);
    EXPECT_EQ(list->GetSelRow(), selected);
    EXPECT_TRUE(list->DeleteRow(list->GetRowIndex(selected)));
    EXPECT_EQ(list->GetSelRow(), nullptr);
}

TEST_F(ListCtrlTest, HorizontalScrollingMovesHeaderAndRowsTogether) {
    Canvas canvas(400, 300);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 102, 10), kSeparator);
    EXPECT_EQ(ColorAt(canvas, 102, 30), kCell0);
    EXPECT_EQ(ColorAt(canvas, 103, 30), kCell1);

    // A click in the bar's page area: 228 - 184 = 44 is as far as it goes.
    w.Click(170, 114);
    EXPECT_EQ(list->HorzOffset(), 44);
    EXPECT_EQ(head->GetScrollOffset(), 44);
    EXPECT_EQ(RowRect(0).left, -44);
    EXPECT_EQ(RectOf(Cell(3, 1)).left, 103 - 44);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 102 - 44, 10), kSeparator);
    EXPECT_EQ(ColorAt(canvas, 102 - 44, 30), kCell0);
    EXPECT_EQ(ColorAt(canvas, 103 - 44, 30), kCell1);
    // Rows that come into view come in at the same offset.
    list->ScrollRowsTo(INT_MAX);
    EXPECT_EQ(RowRect(19).left, -44);

    struct Case {
        int x, expected;
    };
    for (const Case& c : {Case{20, 20}, Case{-5, 0}, Case{1000, 44}}) {
        SCOPED_TRACE(c.x);
        list->SetHorzOffset(c.x);
        EXPECT_EQ(list->HorzOffset(), c.expected);
        EXPECT_EQ(hbar->GetPos(), c.expected);
        EXPECT_EQ(head->GetScrollOffset(), c.expected);
        EXPECT_EQ(RowRect(19).left, -c.expected);
    }
}

TEST_F(ListCtrlTest, SeparatorDragResizesTheCellsOfEveryRow) {
    w.Move(102, 10);
    POINT screen{102, 10};
    ClientToScreen(w.hwnd(), &screen);
    ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
    SetCursor(nullptr);
    SendMessageW(w.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(w.hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZEWE));

    w.Down(102, 10);
    EXPECT_EQ(w.context()->capture(), static_cast<duPlugin*>(head));
    // Dragged down over the rows: the header keeps the mouse.
    w.Move(132, 200);
    EXPECT_EQ(head->GetColumnWidth(0), 130);
    EXPECT_EQ(RectOf(Cell(0, 0)).right - RectOf(Cell(0, 0)).left, 132);
    EXPECT_EQ(RectOf(Cell(0, 1)).left, 133);
    EXPECT_EQ(RowRect(0).right - RowRect(0).left, 258);
    EXPECT_EQ(hbar->GetMaxPos(), 258);
    // Rows out of view have the new widths and get their layout when they show.
    EXPECT_EQ(Cell(12, 0)->GetPosWidth(), 132);
    EXPECT_EQ(Cell(12, 2)->GetPosLeft(), 185);
    // Left past the column's start: width 0, the cell keeps the separator's width.
    w.Move(0, 200);
    EXPECT_EQ(head->GetColumnWidth(0), 0);
    EXPECT_EQ(RectOf(Cell(0, 0)).right - RectOf(Cell(0, 0)).left, 2);
    EXPECT_EQ(RectOf(Cell(0, 1)).left, 3);
    w.Move(142, 200);
    w.Up(142, 200);
    EXPECT_EQ(w.context()->capture(), nullptr);
    EXPECT_EQ(head->GetColumnWidth(0), 140);
    list->ScrollRowsTo(12 * 20);
    EXPECT_EQ(RectOf(Cell(12, 0)).right - RectOf(Cell(12, 0)).left, 142);
    EXPECT_EQ(RectOf(Cell(12, 2)).left, 195);
    EXPECT_TRUE(w.Sent(DUM_HEADERSORT).empty());
}

TEST_F(ListCtrlTest, RowsOfTheirOwnHeights) {
    ASSERT_NE(list->InsertRow(1, L"tall"), nullptr);
    EXPECT_EQ(list->RowHeight(1), 40);
    EXPECT_EQ(RowRect(2).top, 20 + 60);
    EXPECT_EQ(Shown(), Range(0, 4));
    // Height 0 takes a row out of the view (a row collapsed away) and hides it.
    EXPECT_TRUE(list->SetRowHeight(1, 0));
    EXPECT_FALSE(list->GetRow(1)->IsVisible());
    EXPECT_EQ(RowRect(2).top, 40);
    EXPECT_EQ(list->RowTop(2), 20);
    w.Move(50, 45);
    EXPECT_EQ(list->GetHotRow(), list->GetRow(2));
    EXPECT_FALSE(list->SetRowHeight(1, 0));
    EXPECT_FALSE(list->SetRowHeight(99, 10));
    EXPECT_TRUE(list->SetRowHeight(1, 40));
    EXPECT_TRUE(list->GetRow(1)->IsVisible());
    EXPECT_EQ(RectOf(list->GetRow(1)).bottom, 80);

    // EnsureVisible scrolls as little as it must.
    EXPECT_TRUE(list->EnsureVisible(15));
    EXPECT_EQ(RectOf(list->GetRow(15)).bottom, kViewBottom);
    EXPECT_TRUE(list->EnsureVisible(15));
    EXPECT_EQ(RectOf(list->GetRow(15)).bottom, kViewBottom);
    EXPECT_TRUE(list->EnsureVisible(1));
    EXPECT_EQ(RectOf(list->GetRow(1)).top, 20);
    EXPECT_FALSE(list->EnsureVisible(-1));
    EXPECT_FALSE(list->EnsureVisible(21));

    // A huge template is cut to the tallest row kept.
    ASSERT_NE(list->InsertRow(-1, L"huge"), nullptr);
    EXPECT_EQ(list->RowHeight(21), rows::kMaxRowHeight);
    EXPECT_TRUE(list->EnsureVisible(21));
    Canvas canvas(400, 300);
    w.PaintInto(canvas);
}

TEST_F(ListCtrlTest, BadTemplatesAndIndexesChangeNothing) {
    const wchar_t* bad[] = {L"nothing", L"", nullptr, L"main", L"list"};
    for (const wchar_t* name : bad) {
        SCOPED_TRACE(name ? name : L"(null)");
        EXPECT_EQ(list->InsertRow(-1, name), nullptr);
    }
    // A name that leaves no room for a suffix gives no unique copy.
    EXPECT_EQ(list->InsertRow(-1, kTemplateName.c_str()), nullptr);
    EXPECT_EQ(list->InsertRow(-2, L"row"), nullptr);
    EXPECT_EQ(list->InsertRow(21, L"row"), nullptr);
    EXPECT_EQ(list->GetRowCount(), 20);

    EXPECT_EQ(list->GetRow(-1), nullptr);
    EXPECT_EQ(list->GetRow(20), nullptr);
    EXPECT_FALSE(list->DeleteRow(-1));
    EXPECT_FALSE(list->DeleteRow(20));
    EXPECT_EQ(list->GetRowIndex(nullptr), -1);
    EXPECT_EQ(list->GetRowIndex(head), -1);
    EXPECT_EQ(list->GetRowIndex(w[L"cell05"]), -1);
    list->OnColumnWidthChanged(-1, 10);
    EXPECT_EQ(Cell(0, 0)->GetPosWidth(), 102);
    list->OnColumnWidthChanged(7, 10);
    EXPECT_EQ(Cell(0, 2)->GetPosWidth(), 72);
    EXPECT_EQ(list->GetRowCount(), 20);

    // Huge columns and separators leave the cells' places and widths positive.
    head->SetSepWidth(INT_MAX);
    ASSERT_TRUE(head->SetColumnWidth(0, INT_MAX));
    EXPECT_EQ(Cell(0, 0)->GetPosWidth(), 2 * duHeaderCtrl::kMaxColumnWidth);
    EXPECT_GT(Cell(0, 2)->GetPosLeft(), 3 * duHeaderCtrl::kMaxColumnWidth);
    Canvas canvas(400, 300);
    w.PaintInto(canvas);
    head->SetSepWidth(2);
    ASSERT_TRUE(head->SetColumnWidth(0, 100));

    // A skin control took "row100": that copy is named with the next number.
    for (int i = 0; i < 80; ++i)
        ASSERT_NE(list->InsertRow(-1, L"row"), nullptr);
    EXPECT_STREQ(list->GetRow(99)->GetName(), L"row101");
}

TEST_F(ListCtrlTest, TemplatesWithFewerChildrenThanColumns) {
    duPlugin* brief = list->InsertRow(0, L"short");
    duPlugin* empty = list->InsertRow(0, L"tall");
    ASSERT_NE(brief, nullptr);
    ASSERT_NE(empty, nullptr);
    // Every column changes width: the rows take what they have.
    for (int column = 0; column < 3; ++column)
        EXPECT_TRUE(head->SetColumnWidth(column, 60 + column));
    EXPECT_EQ(brief->GetFirstChild()->GetPosWidth(), 62);
    EXPECT_EQ(brief->GetFirstChild()->GetNextSibling(), nullptr);
    EXPECT_EQ(empty->GetFirstChild(), nullptr);
    EXPECT_EQ(RectOf(brief).right - RectOf(brief).left, head->GetTotalWidth());
    Canvas canvas(400, 300);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 30, 70), kCell2);
}

TEST(ListCtrlWithoutHeaderTest, RowsKeepTheirOwnWidthAndNothingScrollsSideways) {
    ListControlWindow w{ListWindow(L"headerctrl=\"nothing\""), ListTheme(), {}, 400, 300};
    ASSERT_TRUE(w.attached());
    auto* list = static_cast<duListCtrl*>(AsPluginBase(w[L"list"]));
    auto* head = static_cast<duHeaderCtrl*>(AsPluginBase(w[L"head"]));
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(list->InsertRow(-1, L"row"), nullptr);
    SIZE content{};
    list->GetContentSize(&content);
    EXPECT_EQ(content.cx, 0);
    EXPECT_EQ(content.cy, 60);
    EXPECT_FALSE(list->IsHorzBarShown());
    EXPECT_EQ(RectOf(list->GetRow(0)).right, 228);
    // The header still tells the list (its `listctrl`): the column's cell takes the width alone.
    ASSERT_TRUE(head->InsertColumn(-1, L"", FALSE, 40, nullptr));
    EXPECT_EQ(list->GetRow(0)->GetFirstChild()->GetPosWidth(), 40);
    list->SetHorzOffset(30);
    EXPECT_EQ(list->HorzOffset(), 0);

    // Naming the header later gives the rows its columns.
    list->SetHeaderCtrl(L"head");
    EXPECT_STREQ(list->GetHeaderCtrl(), L"head");
    EXPECT_EQ(RectOf(list->GetRow(0)).right, head->GetTotalWidth());
    EXPECT_EQ(RectOf(list->GetRow(0)->GetFirstChild()).left, 1);
}

}  // namespace
