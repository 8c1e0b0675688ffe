// The row model the lists share: heights and tops kept lazily must answer as a plain sum would after
// any mix of inserts, erases, height changes, swaps and reorders; the selection must follow its rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "controls/RowModel.h"

namespace {

using rows::RowGeometry;
using rows::RowModel;
using rows::RowSelection;

// The same rows the plain way: a vector of heights summed on every question.
struct PlainRows {
    std::vector<int> heights;

    long long Top(int row) const { return std::accumulate(heights.begin(), heights.begin() + row, 0LL); }
    int RowAt(long long y) const {
        long long top = 0;
        for (size_t i = 0; i < heights.size(); ++i) {
            if (y >= top && y < top + heights[i]) return static_cast<int>(i);
            top += heights[i];
        }
        return -1;
    }
};

void ExpectSame(const RowGeometry& geometry, const PlainRows& plain, const char* step) {
    ASSERT_EQ(geometry.Count(), static_cast<int>(plain.heights.size())) << step;
    for (int row = 0; row <= geometry.Count(); ++row)
        ASSERT_EQ(geometry.Top(row), plain.Top(row)) << step << " top of row " << row;
    const long long total = plain.Top(static_cast<int>(plain.heights.size()));
    for (long long y = -1; y <= total; y += std::max(1LL, total / 97))
        ASSERT_EQ(geometry.RowAt(y), plain.RowAt(y)) << step << " y " << y;
    ASSERT_EQ(geometry.RowAt(total), -1) << step;
}

TEST(RowGeometryTest, LazyTopsAnswerAsAPlainSumUnderSeededChurn) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 random(seed);
        RowGeometry geometry(20);
        PlainRows plain;
        for (int step = 0; step < 400; ++step) {
            const int count = geometry.Count();
            const int what = static_cast<int>(random() % 6);
            // Heights of 0 stand for collapsed rows; most rows keep the common height.
            const int height = random() % 4 == 0 ? static_cast<int>(random() % 3) * 15 : 20;
            if (what <= 1 || count == 0) {
                const int at = static_cast<int>(random() % (count + 1));
                geometry.Insert(at, height);
                plain.heights.insert(plain.heights.begin() + at, height);
            } else if (what == 2) {
                const int at = static_cast<int>(random() % count);
                geometry.Erase(at);
                plain.heights.erase(plain.heights.begin() + at);
            } else if (what == 3) {
                const int at = static_cast<int>(random() % count);
                geometry.SetHeight(at, height);
                plain.heights[static_cast<size_t>(at)] = height;
            } else if (what == 4) {
                const int a = static_cast<int>(random() % count), b = static_cast<int>(random() % count);
                geometry.Swap(a, b);
                if (!geometry.IsUniform()) std::swap(plain.heights[static_cast<size_t>(a)], plain.heights[static_cast<size_t>(b)]);
            } else {
                std::vector<int> order(static_cast<size_t>(count));
                std::iota(order.begin(), order.end(), 0);
                std::shuffle(order.begin(), order.end(), random);
                geometry.Reorder(order);
                if (!geometry.IsUniform()) {
                    std::vector<int> heights;
                    for (int old : order)
                        heights.push_back(plain.heights[static_cast<size_t>(old)]);
                    plain.heights = heights;
                }
            }
            // Questions now and then, so that some changes pile up before the tops are made again.
            if (random() % 5 == 0) ExpectSame(geometry, plain, "churn");
        }
        ExpectSame(geometry, plain, "end");
    }
}

TEST(RowGeometryTest, VisibleRangesAndRectangles) {
    RowGeometry geometry(20);
    geometry.Insert(0, 20, 10);  // 200 pixels
    struct Case {
        long long offset, height;
        int first, end;
    } cases[] = {
        {0, 100, 0, 5},     // exactly five rows
        {10, 100, 0, 6},    // half rows at both ends
        {190, 100, 9, 10},  // past the end
        {200, 50, 0, 0},    // nothing left
        {-50, 60, 0, 1},    // above the start
        {0, 0, 0, 0},       // an empty view
    };
    for (const Case& c : cases) {
        const rows::RowSpan span = geometry.Visible(c.offset, c.height);
        EXPECT_EQ(span.first, c.first) << c.offset << "+" << c.height;
        EXPECT_EQ(span.end, c.end) << c.offset << "+" << c.height;
    }
    const RECT r = geometry.RowRect(3, 150, 25);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 35);
    EXPECT_EQ(r.right, 150);
    EXPECT_EQ(r.bottom, 55);
    const RECT none = geometry.RowRect(10, 150, 0);
    EXPECT_TRUE(IsRectEmpty(&none));

    // Rows of no height are never under a point; the one after them is.
    geometry.SetHeight(4, 0);
    geometry.SetHeight(5, 0);
    EXPECT_EQ(geometry.RowAt(80), 6);
    EXPECT_EQ(geometry.RowAt(79), 3);
}

TEST(RowGeometryTest, BadHeightsAndIndexesChangeNothingAndNeverOverflow) {
    RowGeometry geometry(-5);
    EXPECT_EQ(geometry.UniformHeight(), 0);
    EXPECT_EQ(geometry.RowAt(0), -1);  // rows of no height: nothing under any point
    geometry.Insert(5, 10);            // past the end
    geometry.Erase(0);
    EXPECT_EQ(geometry.Count(), 0);
    geometry.Insert(0, 0x7FFFFFFF, 100000);  // cut to the tallest row
    EXPECT_EQ(geometry.Count(), 100000);
    EXPECT_EQ(geometry.Height(0), rows::kMaxRowHeight);
    EXPECT_EQ(geometry.Total(), 100000LL * rows::kMaxRowHeight);
    EXPECT_EQ(geometry.RowAt(geometry.Total() - 1), 99999);
    EXPECT_FALSE(geometry.SetHeight(100000, 3));
    EXPECT_EQ(geometry.Height(-1), 0);
}

TEST(RowSelectionTest, IndexesFollowInsertedAndErasedRows) {
    RowModel model(20, true);
    model.Insert(0, 20, 10);
    model.selection.SetHot(5);
    model.selection.SetSelected(2, true);
    model.selection.SetSelected(6, true);
    model.selection.SetAnchor(6);

    model.Insert(3, 20, 2);  // before 6 and 5, after 2
    EXPECT_EQ(model.selection.Hot(), 7);
    EXPECT_EQ(model.selection.Anchor(), 8);
    EXPECT_EQ(model.selection.Selected(), (std::vector<int>{2, 8}));

    model.Erase(8);  // the anchor and a selected row go
    EXPECT_EQ(model.selection.Anchor(), -1);
    EXPECT_EQ(model.selection.Selected(), (std::vector<int>{2}));
    EXPECT_EQ(model.selection.Hot(), 7);
    model.Erase(0, 3);  // rows 0..2 go: the hot row moves up, the selection is empty
    EXPECT_EQ(model.selection.Hot(), 4);
    EXPECT_FALSE(model.selection.HasSelection());

    model.selection.SelectRange(5, 2);
    EXPECT_EQ(model.selection.Selected(), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(model.selection.NearestAbove(4), 3);
    EXPECT_EQ(model.selection.NearestAbove(2), -1);
    EXPECT_EQ(model.selection.Next(3), 4);
    EXPECT_EQ(model.selection.Next(5), -1);

    // Rows 2..5 reversed and moved to the front: the selection goes with them.
    std::vector<int> order(static_cast<size_t>(model.Count()));
    std::iota(order.begin(), order.end(), 0);
    std::swap(order[0], order[5]);
    model.Reorder(order);
    EXPECT_EQ(model.selection.Selected(), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(model.selection.Hot(), 4);
}

// A range added to a selection keeps the rows outside it, merges those inside it and stays
// ascending, whichever way round its ends come.
TEST(RowSelectionTest, AddedRangesKeepTheOtherRows) {
    struct Case {
        std::vector<int> before;
        int from, to;
        std::vector<int> after;
    };
    const Case cases[] = {
        {{}, 2, 4, {2, 3, 4}},
        {{0, 9}, 3, 5, {0, 3, 4, 5, 9}},
        {{1, 3, 4, 8}, 6, 2, {1, 2, 3, 4, 5, 6, 8}},
        {{5}, 5, 5, {5}},
        {{7}, -1, 3, {7}},  // a bad end changes nothing
    };
    for (const Case& c : cases) {
        RowSelection selection(true);
        for (int row : c.before)
            selection.SetSelected(row, true);
        selection.SetAnchor(1);
        selection.AddRange(c.from, c.to);
        EXPECT_EQ(selection.Selected(), c.after) << c.from << ".." << c.to;
        EXPECT_EQ(selection.Anchor(), 1);
    }
    RowSelection single;
    single.SetSelected(1, true);
    single.AddRange(2, 6);
    EXPECT_EQ(single.Selected(), (std::vector<int>{6}));
}

TEST(RowSelectionTest, OneRowAtATimeWithoutMultiple) {
    RowSelection selection;
    selection.SetSelected(3, true);
    selection.SetSelected(5, true);
    EXPECT_EQ(selection.Selected(), (std::vector<int>{5}));
    selection.SelectRange(1, 4);
    EXPECT_EQ(selection.Selected(), (std::vector<int>{4}));
    selection.Toggle(4);
    EXPECT_FALSE(selection.HasSelection());
    selection.SetMultiple(true);
    selection.SelectRange(1, 3);
    selection.SetMultiple(false);
    EXPECT_EQ(selection.Selected(), (std::vector<int>{1}));
    EXPECT_FALSE(selection.SetHot(-7));  // -1 already: no change
    EXPECT_TRUE(selection.SetHot(2));
    selection.Swapped(1, 2);
    EXPECT_EQ(selection.Hot(), 1);
    EXPECT_EQ(selection.Selected(), (std::vector<int>{2}));
}

}  // namespace
