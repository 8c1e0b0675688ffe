// The rows of a list, apart from how they are painted: their heights and tops, the rows a view shows,
// and which rows are hot, anchored and selected.
//
// The list box, the list of child rows, the report view, the list control and the combo box's drop-
// down keep one of these and ask it; the trees do the same. It knows nothing of plugins or windows,
// so it is driven alone in tests. Rows are numbered from 0; a row of height 0 takes no space (a row
// that is collapsed away) and is never found under a point.
#pragma once

#include <windows.h>

#include <vector>

namespace rows {

// Tallest row kept; taller ones are cut to it, so that the sum of 100,000 rows stays exact and a
// skin's absurd height cannot overflow the arithmetic.
constexpr int kMaxRowHeight = 1 << 20;

// A half-open run of row indexes [first, end); empty when first == end.
struct RowSpan {
    int first = 0;
    int end = 0;
    bool Empty() const { return end <= first; }
    bool Contains(int row) const { return row >= first && row < end; }
};

// Heights and tops. Either every row has one height (a list box's `itemheight`: nothing is stored per
// row) or each row has its own. Tops are running sums kept from the first row up to the first row
// changed since, and made again only when asked: appending costs O(1) a row, a change in the middle
// is paid once by the next question, and finding the row at a point is a binary search.
class RowGeometry {
public:
    // Every row `height` high (negative values count as 0).
    explicit RowGeometry(int uniformHeight = 0) { SetUniformHeight(uniformHeight); }

    int Count() const { return count_; }
    bool IsUniform() const { return uniform_; }
    // Gives every row this height and forgets the rows' own heights.
    void SetUniformHeight(int height);
    int UniformHeight() const { return uniformHeight_; }

    // Inserts `count` rows of `height` before `index` (0 <= index <= Count()). In the uniform form a
    // height other than the common one gives every row a height of its own from then on.
    void Insert(int index, int height, int count = 1);
    void Erase(int index, int count = 1);
    void Clear();
    void Swap(int first, int second);
    // The rows in a new order: row i becomes old row `order[i]` (a permutation of every row).
    void Reorder(const std::vector<int>& order);

    int Height(int row) const;
    // True when the height changed.
    bool SetHeight(int row, int height);

    // Content y of the row's top (the total height for row == Count()).
    long long Top(int row) const;
    long long Bottom(int row) const { return Top(row) + Height(row); }
    long long Total() const { return Top(count_); }
    // The row whose span [top, bottom) holds `y`; -1 above, below or in no row.
    int RowAt(long long y) const;
    // The rows that meet [offset, offset + height).
    RowSpan Visible(long long offset, long long height) const;
    // The row's rectangle `width` wide when the content is scrolled by `offset` (control coordinates
    // of a view whose content starts at y = 0).
    RECT RowRect(int row, int width, long long offset) const;

private:
    static int Clamp(int height);
    // Makes the tops valid up to and including `row`.
    void MakeTops(int row) const;
    void Invalidate(int fromRow) const {
        if (fromRow < validTops_) validTops_ = fromRow < 1 ? 1 : fromRow;
    }

    bool uniform_ = true;
    int uniformHeight_ = 0;
    int count_ = 0;
    std::vector<int> heights_;             // per row, when not uniform
    mutable std::vector<long long> tops_;  // tops_[i]: top of row i; tops_[count_]: the total
    mutable int validTops_ = 1;            // tops_[0 .. validTops_) are right (tops_[0] is always 0)
};

// Hot, anchor and selected rows, kept as indexes that follow inserted and erased rows. With
// `multiple` off at most one row is selected.
class RowSelection {
public:
    explicit RowSelection(bool multiple = false) : multiple_(multiple) {}

    bool IsMultiple() const { return multiple_; }
    // Turning it off keeps only the first selected row.
    void SetMultiple(bool multiple);

    int Hot() const { return hot_; }
    // True when the hot row changed.
    bool SetHot(int row);

    int Anchor() const { return anchor_; }
    void SetAnchor(int row) { anchor_ = row; }

    bool IsSelected(int row) const;
    bool HasSelection() const { return !selected_.empty(); }
    int SelectedCount() const { return static_cast<int>(selected_.size()); }
    // The first selected row, -1 for none.
    int First() const { return selected_.empty() ? -1 : selected_.front(); }
    // The first selected row after `row` (-1: from the start), -1 for none.
    int Next(int row) const;
    // The nearest selected row above `row`, -1 for none.
    int NearestAbove(int row) const;
    const std::vector<int>& Selected() const { return selected_; }

    // Only `row` selected (none for -1); it becomes the anchor.
    void SelectOnly(int row);
    // Adds or removes one row (alone when not `multiple`).
    void SetSelected(int row, bool selected);
    void Toggle(int row) { SetSelected(row, !IsSelected(row)); }
    // Only the rows from `from` to `to` (either order) selected; the anchor stays.
    void SelectRange(int from, int to);
    // The rows from `from` to `to` (either order) selected as well, the others kept (only `to` when
    // not `multiple`); the anchor stays.
    void AddRange(int from, int to);
    void ClearSelection() { selected_.clear(); }
    // Forgets everything: no hot, anchor or selected row.
    void Reset();

    // Rows came or went: the indexes move with their rows; a removed row is no longer hot, anchor
    // or selected.
    void Inserted(int index, int count = 1);
    void Erased(int index, int count = 1);
    void Swapped(int first, int second);
    // As RowGeometry::Reorder: row i is old row order[i].
    void Reordered(const std::vector<int>& order);

private:
    bool multiple_;
    int hot_ = -1;
    int anchor_ = -1;
    std::vector<int> selected_;  // ascending
};

// Geometry and selection together, changed as one.
class RowModel {
public:
    explicit RowModel(int uniformHeight = 0, bool multiple = false) : geometry(uniformHeight), selection(multiple) {}

    int Count() const { return geometry.Count(); }
    void Insert(int index, int height, int count = 1) {
        geometry.Insert(index, height, count);
        selection.Inserted(index, count);
    }
    void Erase(int index, int count = 1) {
        geometry.Erase(index, count);
        selection.Erased(index, count);
    }
    void Swap(int first, int second) {
        geometry.Swap(first, second);
        selection.Swapped(first, second);
    }
    void Reorder(const std::vector<int>& order) {
        geometry.Reorder(order);
        selection.Reordered(order);
    }
    void Clear() {
        geometry.Clear();
        selection.Reset();
    }
    bool IsRow(int row) const { return row >= 0 && row < Count(); }

    RowGeometry geometry;
    RowSelection selection;
};

}  // namespace rows
