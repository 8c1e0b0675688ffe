// The column header and the list control as a host calls them: every getter and setter at its
// vtable slot, checked against the values of a skin, and each other operation called once. A slot
// that moved calls another operation and fails here.
#include <tesselui/ColumnControls.h>

#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"

namespace {

// Every attribute has a value of its own, so that a getter read through a neighbouring slot shows.
const wchar_t kColumnsConfig[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
    L"<directui version=\"1.0\">\n"
    L" <theme name=\"t\"/>\n"
    L" <ducontrol>\n"
    L"  <duwindow name=\"main\" width=\"400\" height=\"300\">\n"
    L"   <headerctrl name=\"head\" width=\"300\" height=\"20\" borderwidth=\"61\" itemstyle=\"istyle\""
    L"    itemiconx=\"62\" itemicony=\"63\" itemiconwidth=\"64\" itemiconheight=\"65\" sortstyle=\"sstyle\""
    L"    sortx=\"66\" sorty=\"67\" sortwidth=\"68\" sortheight=\"69\" sepimage=\"simage\" sepwidth=\"70\""
    L"    showcheckbox=\"true\" checkboxx=\"71\" checkboxy=\"72\" checkboxwidth=\"73\" checkboxheight=\"74\""
    L"    checkboximage=\"cimage\" listctrl=\"list\"/>\n"
    L"   <listctrl name=\"list\" top=\"40\" width=\"200\" height=\"100\" headerctrl=\"head\""
    L"    vertscrollbar=\"vbar\" horzscrollbar=\"hbar\">\n"
    L"    <scrollbar name=\"vbar\" zorder=\"100\" horzanchor=\"0\" left=\"-16\" width=\"16\" vertanchor=\"2\"/>\n"
    L"    <scrollbar name=\"hbar\" zorder=\"100\" vert=\"false\" vertanchor=\"0\" top=\"-12\" height=\"12\""
    L"     horzanchor=\"2\"/>\n"
    L"   </listctrl>\n"
    L"   <static name=\"row\" visible=\"false\" width=\"100\" height=\"20\">\n"
    L"    <static name=\"cell\" width=\"10\" height=\"20\"/>\n"
    L"   </static>\n"
    L"  </duwindow>\n"
    L" </ducontrol>\n"
    L"</directui>\n";

// Loads the skin above for each test. GoogleTest builds a new fixture object per test, so what one
// test changes does not reach the next. The header and the list name each other in the skin, and
// the list test depends on that link: widths and scroll offsets pass between the two.
class HostColumnsTest : public hosttest::AttachedSkinTest {
protected:
    HostColumnsTest() : AttachedSkinTest(kColumnsConfig) {}
};

TEST_F(HostColumnsTest, HeaderSlots) {
    // Looks the control up by its name in the skin and by the class name it is expected to report.
    auto* h = Control<duHeaderCtrl>(L"head", L"duHeaderCtrl");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetBorderWidth(), 61);
    EXPECT_STREQ(h->GetItemStyle(), L"istyle");
    EXPECT_EQ(h->GetItemIconX(), 62);
    EXPECT_EQ(h->GetItemIconY(), 63);
    EXPECT_EQ(h->GetItemIconWidth(), 64);
    EXPECT_EQ(h->GetItemIconHeight(), 65);
    EXPECT_STREQ(h->GetSortStyle(), L"sstyle");
    EXPECT_EQ(h->GetSortX(), 66);
    EXPECT_EQ(h->GetSortY(), 67);
    EXPECT_EQ(h->GetSortWidth(), 68);
    EXPECT_EQ(h->GetSortHeight(), 69);
    EXPECT_STREQ(h->GetSepImage(), L"simage");
    EXPECT_EQ(h->GetSepWidth(), 70);
    EXPECT_TRUE(h->IsShowCheckBox());
    EXPECT_EQ(h->GetCheckBoxX(), 71);
    EXPECT_EQ(h->GetCheckBoxY(), 72);
    EXPECT_EQ(h->GetCheckBoxWidth(), 73);
    EXPECT_EQ(h->GetCheckBoxHeight(), 74);
    EXPECT_STREQ(h->GetCheckBoxImage(), L"cimage");
    EXPECT_STREQ(h->GetListCtrl(), L"list");

    // The columns.
    EXPECT_EQ(h->GetColumnCount(), 0);
    // The border of 61 counts for nothing as long as there is no column.
    EXPECT_EQ(h->GetTotalWidth(), 0);
    // An index of -1 appends. So does an index equal to the count, as in the next call; 3 is
    // beyond the count of 2 and is refused without adding anything.
    EXPECT_TRUE(h->InsertColumn(-1, L"Name", FALSE, 100, L"icon1"));
    EXPECT_TRUE(h->InsertColumn(1, L"Size", TRUE, 50, nullptr));
    EXPECT_FALSE(h->InsertColumn(3, L"x", FALSE, 1, nullptr));
    EXPECT_EQ(h->GetColumnCount(), 2);
    // A border at each end and a separator after every column, the last one included: 412.
    EXPECT_EQ(h->GetTotalWidth(), 61 + 100 + 70 + 50 + 70 + 61);
    EXPECT_EQ(h->GetColumnWidth(1), 50);
    EXPECT_TRUE(h->SetColumnWidth(1, 55));
    EXPECT_EQ(h->GetColumnWidth(1), 55);
    EXPECT_STREQ(h->GetColumnText(0), L"Name");
    EXPECT_TRUE(h->SetColumnText(0, L"Title"));
    EXPECT_STREQ(h->GetColumnText(0), L"Title");
    EXPECT_STREQ(h->GetColumnIcon(0), L"icon1");
    EXPECT_TRUE(h->SetColumnIcon(0, L"icon2"));
    EXPECT_STREQ(h->GetColumnIcon(0), L"icon2");
    // A new column has the sort value -1.
    EXPECT_EQ(h->GetColumnSort(0), -1);
    EXPECT_TRUE(h->SetColumnSort(0, 1));
    EXPECT_EQ(h->GetColumnSort(0), 1);
    EXPECT_EQ(h->GetScrollOffset(), 0);
    h->SetScrollOffset(5);
    EXPECT_EQ(h->GetScrollOffset(), 5);
    EXPECT_EQ(h->GetCheckState(), 1);
    h->SetCheckState(3);
    EXPECT_EQ(h->GetCheckState(), 3);
    // Leaves the first column with its width of 100, which the last total of this test counts on.
    EXPECT_TRUE(h->DeleteColumn(1));
    EXPECT_EQ(h->GetColumnCount(), 1);

    // Each number is the skin's plus 100, and all setters run before the first getter, so a setter
    // that wrote over another's value shows up in the reads below.
    h->SetBorderWidth(161);
    h->SetItemStyle(L"i2");
    h->SetItemIconX(162);
    h->SetItemIconY(163);
    h->SetItemIconWidth(164);
    h->SetItemIconHeight(165);
    h->SetSortStyle(L"s2");
    h->SetSortX(166);
    h->SetSortY(167);
    h->SetSortWidth(168);
    h->SetSortHeight(169);
    h->SetSepImage(L"p2");
    h->SetSepWidth(170);
    h->SetShowCheckBox(FALSE);
    h->SetCheckBoxX(171);
    h->SetCheckBoxY(172);
    h->SetCheckBoxWidth(173);
    h->SetCheckBoxHeight(174);
    h->SetCheckBoxImage(L"c2");
    // No control in the skin has this name; the header just keeps it.
    h->SetListCtrl(L"l2");
    EXPECT_EQ(h->GetBorderWidth(), 161);
    EXPECT_STREQ(h->GetItemStyle(), L"i2");
    EXPECT_EQ(h->GetItemIconX(), 162);
    EXPECT_EQ(h->GetItemIconY(), 163);
    EXPECT_EQ(h->GetItemIconWidth(), 164);
    EXPECT_EQ(h->GetItemIconHeight(), 165);
    EXPECT_STREQ(h->GetSortStyle(), L"s2");
    EXPECT_EQ(h->GetSortX(), 166);
    EXPECT_EQ(h->GetSortY(), 167);
    EXPECT_EQ(h->GetSortWidth(), 168);
    EXPECT_EQ(h->GetSortHeight(), 169);
    EXPECT_STREQ(h->GetSepImage(), L"p2");
    EXPECT_EQ(h->GetSepWidth(), 170);
    EXPECT_FALSE(h->IsShowCheckBox());
    EXPECT_EQ(h->GetCheckBoxX(), 171);
    EXPECT_EQ(h->GetCheckBoxY(), 172);
    EXPECT_EQ(h->GetCheckBoxWidth(), 173);
    EXPECT_EQ(h->GetCheckBoxHeight(), 174);
    EXPECT_STREQ(h->GetCheckBoxImage(), L"c2");
    EXPECT_STREQ(h->GetListCtrl(), L"l2");
    // The total follows the current border and separator, not those in force when the column was
    // inserted: 592.
    EXPECT_EQ(h->GetTotalWidth(), 161 + 100 + 170 + 161);
}

TEST_F(HostColumnsTest, ListCtrlSlots) {
    auto* h = Control<duHeaderCtrl>(L"head", L"duHeaderCtrl");
    auto* l = Control<duListCtrl>(L"list", L"duListCtrl");
    ASSERT_TRUE(h && l);
    EXPECT_STREQ(l->GetHeaderCtrl(), L"head");
    EXPECT_STREQ(l->GetVertScrollBar(), L"vbar");
    EXPECT_STREQ(l->GetHorzScrollBar(), L"hbar");
    // The rows take their width from the header, so a column has to exist first. With it the
    // content is 61 + 100 + 70 + 61 = 292 wide in a list of 200, which leaves room for the
    // horizontal offset used below.
    ASSERT_TRUE(h->InsertColumn(-1, L"Name", FALSE, 100, nullptr));

    EXPECT_EQ(l->GetRowCount(), 0);
    EXPECT_EQ(l->GetFirstVisibleRow(), nullptr);
    // "row" is the hidden static in the skin. It serves as a template: each call adds a new row
    // made from it, with a number added to the name.
    for (int i = 0; i < 10; ++i)
        ASSERT_NE(l->InsertRow(-1, L"row"), nullptr);
    // An unknown template gives null and leaves the row count at 10.
    EXPECT_EQ(l->InsertRow(-1, L"nothing"), nullptr);
    EXPECT_EQ(l->GetRowCount(), 10);
    duPlugin* first = l->GetRow(0);
    duPlugin* second = l->GetRow(1);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), L"row1");
    EXPECT_EQ(l->GetRow(10), nullptr);
    EXPECT_EQ(l->GetFirstVisibleRow(), first);
    SIZE content{};
    l->GetContentSize(&content);
    EXPECT_EQ(content.cx, h->GetTotalWidth());
    // Ten rows of 20, twice the height of the list, so it can scroll.
    EXPECT_EQ(content.cy, 200);

    // From here on second is row 0 and first is row 1; the checks below depend on this order.
    // Swapping a row with itself is refused.
    EXPECT_TRUE(l->SwapRows(0, 1));
    EXPECT_FALSE(l->SwapRows(1, 1));
    EXPECT_EQ(l->GetRow(0), second);
    EXPECT_EQ(l->GetRowIndex(first), 1);
    // The header is a valid control but not a row of this list.
    EXPECT_EQ(l->GetRowIndex(h), -1);

    // 40 is two rows of 20, so row 2 becomes the first one shown.
    l->ScrollRowsTo(40);
    EXPECT_EQ(l->GetFirstVisibleRow(), l->GetRow(2));
    // The list passes its offset on to the header, which keeps the captions above their cells.
    l->SetHorzOffset(30);
    EXPECT_EQ(h->GetScrollOffset(), 30);
    // Scrolls back to the top, which also brings first, now row 1, into view for the mouse steps
    // below.
    EXPECT_TRUE(l->EnsureVisible(0));
    EXPECT_EQ(l->GetFirstVisibleRow(), second);
    EXPECT_FALSE(l->EnsureVisible(10));

    // The cell of column 0 is as wide as the column and a separator (70).
    l->OnColumnWidthChanged(0, 10);
    EXPECT_EQ(second->GetFirstChild()->GetPosWidth(), 80);
    // This time the header tells the list itself: the cell becomes 20 + 70 = 90 without a call to
    // the list.
    EXPECT_TRUE(h->SetColumnWidth(0, 20));
    EXPECT_EQ(second->GetFirstChild()->GetPosWidth(), 90);

    // The pointer over the second row shown makes it hot; a press selects it.
    RECT r{};
    // The rectangle is read after the swap and the scrolling, so it is where the row is now. The
    // point 40 to the right stays clear of the left edge even with the row shifted by the offset
    // of 30.
    first->GetRect(&r);
    SendMessageW(hwnd_, WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 40, r.top + 5));
    EXPECT_EQ(l->GetHotRow(), first);
    // Hovering alone does not select.
    EXPECT_EQ(l->GetSelRow(), nullptr);
    SendMessageW(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 40, r.top + 5));
    SendMessageW(hwnd_, WM_LBUTTONUP, 0, MAKELPARAM(r.left + 40, r.top + 5));
    EXPECT_EQ(l->GetSelRow(), first);

    // Row 1 is first, the selected row. Deleting it must also clear the selection, and the pointer
    // is not used after this.
    EXPECT_TRUE(l->DeleteRow(1));
    // Nine rows are left, so 8 is the last valid index.
    EXPECT_FALSE(l->DeleteRow(9));
    EXPECT_EQ(l->GetRowCount(), 9);
    EXPECT_EQ(l->GetSelRow(), nullptr);
    l->DeleteAllRows();
    EXPECT_EQ(l->GetRowCount(), 0);

    l->SetHeaderCtrl(L"h2");
    EXPECT_STREQ(l->GetHeaderCtrl(), L"h2");
    l->SetVertScrollBar(L"v2");
    EXPECT_STREQ(l->GetVertScrollBar(), L"v2");
}

}  // namespace
