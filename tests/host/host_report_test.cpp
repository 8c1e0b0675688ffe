// The report view as a host calls it: every operation at its vtable slot, the getters against the
// values of a skin, the setters read back, and each other operation called once. A slot that moved
// calls another operation and fails here.
#include <tesselui/ColumnControls.h>

#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"

namespace {

// Every attribute has a value of its own, so that a getter read through a neighbouring slot shows.
const wchar_t kReportConfig[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
    L"<directui version=\"1.0\">\n"
    L" <theme name=\"t\"/>\n"
    L" <ducontrol>\n"
    L"  <duwindow name=\"main\" width=\"400\" height=\"300\">\n"
    L"   <reportview name=\"report\" width=\"200\" height=\"100\" headerheight=\"31\" headerstyle=\"hstyle\""
    L"    linestyle=\"lstyle\" multiselect=\"true\" cellstyle=\"cstyle\" sortable=\"true\" vertscrollbar=\"vbar\""
    L"    horzscrollbar=\"hbar\" image=\"noimage\">\n"
    L"    <scrollbar name=\"vbar\" horzanchor=\"0\" left=\"-16\" width=\"16\" vertanchor=\"2\"/>\n"
    L"    <scrollbar name=\"hbar\" vert=\"false\" vertanchor=\"0\" top=\"-12\" height=\"12\" horzanchor=\"2\"/>\n"
    L"   </reportview>\n"
    L"  </duwindow>\n"
    L" </ducontrol>\n"
    L"</directui>\n";

class HostReportTest : public hosttest::AttachedSkinTest {
protected:
    HostReportTest() : AttachedSkinTest(kReportConfig) {}
};

TEST_F(HostReportTest, ReportViewSlots) {
    auto* r = Control<duReportView>(L"report", L"duReportView");
    ASSERT_NE(r, nullptr);
    // The skin's values.
    EXPECT_EQ(r->GetHeaderHeight(), 31);
    EXPECT_STREQ(r->GetHeaderStyle(), L"hstyle");
    EXPECT_STREQ(r->GetLineStyle(), L"lstyle");
    EXPECT_TRUE(r->IsMultiSelect());
    EXPECT_STREQ(r->GetCellStyle(), L"cstyle");
    EXPECT_TRUE(r->IsSortable());
    EXPECT_STREQ(r->GetVertScrollBar(), L"vbar");
    EXPECT_STREQ(r->GetHorzScrollBar(), L"hbar");

    // Columns and rows.
    EXPECT_EQ(r->InsertColumn(-1, 70, L"first"), 0);
    EXPECT_EQ(r->InsertColumn(0, 80, L"zero"), 0);
    EXPECT_EQ(r->GetColumnCount(), 2);
    EXPECT_EQ(r->GetColumnWidth(0), 80);
    EXPECT_EQ(r->GetColumnWidth(1), 70);
    EXPECT_STREQ(r->GetColumnText(1), L"first");
    EXPECT_TRUE(r->SetColumnWidth(1, 75));
    EXPECT_EQ(r->GetColumnWidth(1), 75);
    EXPECT_TRUE(r->SetColumnText(1, L"one"));
    EXPECT_STREQ(r->GetColumnText(1), L"one");
    EXPECT_EQ(r->InsertRow(-1, 0), 0);
    EXPECT_EQ(r->InsertRow(-1, 25), 1);
    EXPECT_EQ(r->InsertRow(0, 30), 0);
    EXPECT_EQ(r->GetRowCount(), 3);
    EXPECT_EQ(r->GetRowHeight(0), 30);
    EXPECT_EQ(r->GetRowHeight(1), 20);
    EXPECT_TRUE(r->SetRowHeight(1, 22));
    EXPECT_EQ(r->GetRowHeight(1), 22);
    EXPECT_TRUE(r->SetCellText(2, 1, L"cell"));
    EXPECT_STREQ(r->GetCellText(2, 1), L"cell");
    EXPECT_STREQ(r->GetCellText(0, 0), L"");
    EXPECT_STREQ(r->GetRowStyle(0), L"lstyle");
    EXPECT_TRUE(r->SetRowStyle(0, L"other"));
    EXPECT_STREQ(r->GetRowStyle(0), L"other");

    // The band: 31 high across the view less the vertical bar (shown: 31 + 77 > 100).
    RECT band{};
    r->GetHeaderRect(&band);
    EXPECT_EQ(band.left, 0);
    EXPECT_EQ(band.top, 0);
    EXPECT_EQ(band.right, 184);
    EXPECT_EQ(band.bottom, 31);
    SIZE size{};
    r->GetContentSize(&size);
    EXPECT_EQ(size.cx, 155);
    EXPECT_EQ(size.cy, 31 + 30 + 22 + 25);

    // Selection, hot row, scrolling and sorting.
    EXPECT_TRUE(r->SetRowSelected(0, TRUE));
    EXPECT_TRUE(r->SetRowSelected(2, TRUE));
    EXPECT_TRUE(r->IsRowSelected(2));
    EXPECT_FALSE(r->IsRowSelected(1));
    EXPECT_EQ(r->GetNextSelectedRow(-1), 0);
    EXPECT_EQ(r->GetNextSelectedRow(0), 2);
    EXPECT_EQ(r->GetHotRow(), -1);
    EXPECT_TRUE(r->EnsureVisible(2));
    EXPECT_TRUE(r->SortRows(1, TRUE));
    EXPECT_STREQ(r->GetCellText(0, 1), L"cell");
    EXPECT_TRUE(r->IsRowSelected(0));

    EXPECT_TRUE(r->DeleteRow(0));
    EXPECT_EQ(r->GetRowCount(), 2);
    EXPECT_TRUE(r->DeleteColumn(0));
    EXPECT_EQ(r->GetColumnCount(), 1);
    r->DeleteAllRows();
    EXPECT_EQ(r->GetRowCount(), 0);

    // The attribute setters read back.
    r->SetHeaderHeight(41);
    r->SetHeaderStyle(L"h2");
    r->SetLineStyle(L"l2");
    r->SetMultiSelect(FALSE);
    r->SetCellStyle(L"c2");
    r->SetSortable(FALSE);
    EXPECT_EQ(r->GetHeaderHeight(), 41);
    EXPECT_STREQ(r->GetHeaderStyle(), L"h2");
    EXPECT_STREQ(r->GetLineStyle(), L"l2");
    EXPECT_FALSE(r->IsMultiSelect());
    EXPECT_STREQ(r->GetCellStyle(), L"c2");
    EXPECT_FALSE(r->IsSortable());
    EXPECT_EQ(r->InsertRow(-1, 0), 0);
    EXPECT_STREQ(r->GetRowStyle(0), L"l2");

    // The view's own operations sit before them.
    r->UpdateScrollBars();
    HDC dc = CreateCompatibleDC(nullptr);
    r->DrawContent(dc);
    DeleteDC(dc);
    const POINT pt{5, 50};
    r->OnContentMouseMove(pt);
    EXPECT_EQ(r->GetHotRow(), 0);
    r->OnContentMouseLDown(pt);
    EXPECT_TRUE(r->IsRowSelected(0));
    EXPECT_FALSE(r->OnContentSetCursor(5, 50));
    r->SetVertScrollBar(L"v2");
    r->SetHorzScrollBar(L"h2");
    EXPECT_STREQ(r->GetVertScrollBar(), L"v2");
    EXPECT_STREQ(r->GetHorzScrollBar(), L"h2");
}

}  // namespace
