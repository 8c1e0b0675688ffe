/*
 * Does the arithmetic of a row list: where rows lie, which row a pixel hits, and how the hot,
 * anchor and selected indexes move when rows change. Heights are one shared number until a
 * differing one arrives, then a vector. Edits only lower `validTops_`; Top and RowAt have MakeTops
 * rebuild the running sums when next asked. The selection is a sorted vector without duplicates,
 * and its binary searches depend on that order. Geometry and selection do not know each other, so
 * a change of rows has to be told to both.
 */
#include "controls/RowModel.h"

#include <algorithm>
#include <climits>

namespace rows {

// ---- RowGeometry

int RowGeometry::Clamp(int height) {
    return height < 0 ? 0 : height > kMaxRowHeight ? kMaxRowHeight : height;
}

// The row count stays; only the stored heights go. `validTops_` returns to 1 because the emptied
// `tops_` has no sums to reuse.
void RowGeometry::SetUniformHeight(int height) {
    uniform_ = true;
    uniformHeight_ = Clamp(height);
    heights_.clear();
    heights_.shrink_to_fit();
    tops_.clear();
    validTops_ = 1;
}

void RowGeometry::Insert(int index, int height, int count) {
    if (count <= 0 || index < 0 || index > count_) return;
    height = Clamp(height);
    // The shared height is first written out for the rows already present, so they keep it: three
    // rows of 20 and one of 30 inserted at 1 give 20, 30, 20, 20.
    if (uniform_ && height != uniformHeight_ && count_ > 0) {
        heights_.assign(static_cast<size_t>(count_), uniformHeight_);
        uniform_ = false;
    } else if (uniform_ && count_ == 0) {
        // The first rows decide the common height of a list that has none yet.
        uniformHeight_ = height;
    }
    if (!uniform_) heights_.insert(heights_.begin() + index, static_cast<size_t>(count), height);
    count_ += count;
    // The top of row `index` sums only the rows before it, so tops 0 to `index` stay right and
    // appending discards none.
    Invalidate(index + 1);
}

void RowGeometry::Erase(int index, int count) {
    if (index < 0 || index >= count_ || count <= 0) return;
    count = std::min(count, count_ - index);
    if (!uniform_) heights_.erase(heights_.begin() + index, heights_.begin() + index + count);
    count_ -= count;
    Invalidate(index + 1);
}

// The form survives: a list with stored heights keeps storing them, while a uniform one takes its
// common height from the next Insert.
void RowGeometry::Clear() {
    count_ = 0;
    heights_.clear();
    tops_.clear();
    validTops_ = 1;
}

void RowGeometry::Swap(int first, int second) {
    if (first < 0 || second < 0 || first >= count_ || second >= count_ || first == second || uniform_) return;
    std::swap(heights_[first], heights_[second]);
    Invalidate(std::min(first, second) + 1);
}

void RowGeometry::Reorder(const std::vector<int>& order) {
    // Only the length of `order` is checked. Its entries index `heights_` directly, so each must
    // lie in 0 to `count_` - 1.
    if (uniform_ || static_cast<int>(order.size()) != count_) return;
    std::vector<int> heights(heights_.size());
    for (size_t i = 0; i < order.size(); ++i)
        heights[i] = heights_[static_cast<size_t>(order[i])];
    heights_.swap(heights);
    Invalidate(1);
}

int RowGeometry::Height(int row) const {
    if (row < 0 || row >= count_) return 0;
    return uniform_ ? uniformHeight_ : heights_[static_cast<size_t>(row)];
}

bool RowGeometry::SetHeight(int row, int height) {
    if (row < 0 || row >= count_) return false;
    height = Clamp(height);
    // An equal height leaves here, before the switch below, so it does not cost a uniform list its
    // compact form.
    if (Height(row) == height) return false;
    if (uniform_) {
        heights_.assign(static_cast<size_t>(count_), uniformHeight_);
        uniform_ = false;
    }
    heights_[static_cast<size_t>(row)] = height;
    Invalidate(row + 1);
    return true;
}

// Extends the sums from the first stale entry. With heights 10, 0, 20 and `validTops_` at 1,
// asking for row 3 fills the tops 0, 10, 10, 30 and sets `validTops_` to 4. It reads `heights_`,
// so callers handle the uniform form first.
void RowGeometry::MakeTops(int row) const {
    if (row < validTops_) return;
    if (tops_.size() < static_cast<size_t>(count_) + 1) tops_.resize(static_cast<size_t>(count_) + 1);
    tops_[0] = 0;
    for (int i = validTops_; i <= row; ++i)
        tops_[static_cast<size_t>(i)] = tops_[static_cast<size_t>(i) - 1] + heights_[static_cast<size_t>(i) - 1];
    validTops_ = row + 1;
}

long long RowGeometry::Top(int row) const {
    if (row <= 0) return 0;
    if (row > count_) row = count_;
    // Widened before multiplying, since rows times height can exceed an int.
    if (uniform_) return static_cast<long long>(row) * uniformHeight_;
    MakeTops(row);
    return tops_[static_cast<size_t>(row)];
}

int RowGeometry::RowAt(long long y) const {
    if (y < 0 || count_ == 0) return -1;
    if (uniform_) {
        if (uniformHeight_ <= 0) return -1;
        const long long row = y / uniformHeight_;
        return row < count_ ? static_cast<int>(row) : -1;
    }
    MakeTops(count_);
    if (y >= tops_[static_cast<size_t>(count_)]) return -1;
    // The last row whose top is at or above y: rows of no height before it share its top and lose.
    const auto end = tops_.begin() + count_ + 1;
    // With tops 0, 10, 10, 30 and y = 10 the search stops at 30, index 3, which gives row 2 and
    // passes over the empty row 1. `end` is counted from `count_` because `tops_` may still hold
    // old entries after an erase.
    const auto it = std::upper_bound(tops_.begin(), end, y);
    return static_cast<int>(it - tops_.begin()) - 1;
}

RowSpan RowGeometry::Visible(long long offset, long long height) const {
    RowSpan span;
    if (count_ == 0 || height <= 0) return span;
    const long long total = Total();
    if (offset >= total || offset + height <= 0) return span;
    const long long from = std::max(0LL, offset);
    // With uniform rows of 10, a total of 100, offset 15 and height 20, pixels 15 to 34 are in
    // view: rows 1 to 3, span [1, 4).
    const long long to = std::min(total, offset + height) - 1;  // last pixel row in view
    span.first = RowAt(from);
    const int last = RowAt(to);
    span.end = last < 0 ? count_ : last + 1;
    if (span.first < 0) span.first = 0;
    return span;
}

RECT RowGeometry::RowRect(int row, int width, long long offset) const {
    if (row < 0 || row >= count_) return RECT{0, 0, 0, 0};
    auto clampLong = [](long long v) {
        // Half the int range on each side, so that bottom minus top still fits an int.
        return static_cast<LONG>(std::max<long long>(INT_MIN / 2, std::min<long long>(INT_MAX / 2, v)));
    };
    const long long top = Top(row) - offset;
    return RECT{0, clampLong(top), width, clampLong(top + Height(row))};
}

// ---- RowSelection

void RowSelection::SetMultiple(bool multiple) {
    multiple_ = multiple;
    if (!multiple_ && selected_.size() > 1) selected_.resize(1);
}

bool RowSelection::SetHot(int row) {
    if (row < 0) row = -1;
    if (row == hot_) return false;
    hot_ = row;
    return true;
}

bool RowSelection::IsSelected(int row) const {
    return row >= 0 && std::binary_search(selected_.begin(), selected_.end(), row);
}

int RowSelection::Next(int row) const {
    // `row` need not be selected itself. Feeding each answer back in walks the selection in
    // ascending order until -1.
    const auto it = std::upper_bound(selected_.begin(), selected_.end(), row);
    return it == selected_.end() ? -1 : *it;
}

int RowSelection::NearestAbove(int row) const {
    // With 2, 5 and 9 selected, row 5 gives 2 and row 7 gives 5.
    const auto it = std::lower_bound(selected_.begin(), selected_.end(), row);
    return it == selected_.begin() ? -1 : *(it - 1);
}

void RowSelection::SelectOnly(int row) {
    selected_.clear();
    if (row >= 0) selected_.push_back(row);
    // The anchor moves here, whereas SetSelected leaves it where it was.
    anchor_ = row;
}

void RowSelection::SetSelected(int row, bool selected) {
    if (row < 0) return;
    const auto it = std::lower_bound(selected_.begin(), selected_.end(), row);
    const bool present = it != selected_.end() && *it == row;
    if (selected == present) return;
    if (!selected) {
        selected_.erase(it);
        return;
    }
    if (!multiple_) {
        // Replaces whichever row was selected, so a single selection does not grow to two.
        selected_.assign(1, row);
        return;
    }
    selected_.insert(it, row);
}

void RowSelection::SelectRange(int from, int to) {
    if (from < 0 || to < 0) return;
    if (from > to) std::swap(from, to);
    if (!multiple_) from = to;
    selected_.clear();
    // Both ends belong to the range, hence the extra one.
    selected_.reserve(static_cast<size_t>(to - from) + 1);
    for (int row = from; row <= to; ++row)
        selected_.push_back(row);
}

void RowSelection::AddRange(int from, int to) {
    if (from < 0 || to < 0) return;
    if (!multiple_) {
        selected_.assign(1, to);
        return;
    }
    if (from > to) std::swap(from, to);
    // The rows before the range, the range, the rows after it: one pass, still ascending.
    const auto first = std::lower_bound(selected_.begin(), selected_.end(), from);
    // With {1, 4, 9} selected and the range 3 to 6, `first` points at 4 and `last` at 9. The 4 is
    // skipped and written again as part of the range, so {1, 3, 4, 5, 6, 9} holds no duplicate.
    const auto last = std::upper_bound(first, selected_.end(), to);
    std::vector<int> merged;
    merged.reserve(static_cast<size_t>(first - selected_.begin()) + static_cast<size_t>(to - from) + 1 +
                   static_cast<size_t>(selected_.end() - last));
    merged.insert(merged.end(), selected_.begin(), first);
    for (int row = from; row <= to; ++row)
        merged.push_back(row);
    merged.insert(merged.end(), last, selected_.end());
    selected_.swap(merged);
}

void RowSelection::Reset() {
    hot_ = anchor_ = -1;
    selected_.clear();
}

namespace {

// An index after `count` rows came in before `index`.
int Shifted(int row, int index, int count) {
    // The row at `index` itself moves too, since the new rows come in before it.
    return row >= index ? row + count : row;
}
// An index after the rows [index, index + count) went: -1 for one of them.
int Dropped(int row, int index, int count) {
    if (row < index) return row;
    // For index 2 and count 3, row 1 stays 1, row 4 gives -1 and row 5 becomes 2.
    return row < index + count ? -1 : row - count;
}

}  // namespace

void RowSelection::Inserted(int index, int count) {
    if (count <= 0 || index < 0) return;
    hot_ = hot_ < 0 ? -1 : Shifted(hot_, index, count);
    anchor_ = anchor_ < 0 ? -1 : Shifted(anchor_, index, count);
    // Adding the same count to the whole tail keeps the order. Two rows inserted at 3 turn {1, 3}
    // into {1, 5}, and the new rows are not selected.
    for (auto it = std::lower_bound(selected_.begin(), selected_.end(), index); it != selected_.end(); ++it)
        *it += count;
}

void RowSelection::Erased(int index, int count) {
    if (count <= 0 || index < 0) return;
    hot_ = hot_ < 0 ? -1 : Dropped(hot_, index, count);
    anchor_ = anchor_ < 0 ? -1 : Dropped(anchor_, index, count);
    auto first = std::lower_bound(selected_.begin(), selected_.end(), index);
    auto last = std::lower_bound(first, selected_.end(), index + count);
    // The tail moves down before the erase, which would invalidate `last`. Erasing rows 2 and 3
    // turns {1, 3, 6} into {1, 4}.
    for (auto it = last; it != selected_.end(); ++it)
        *it -= count;
    selected_.erase(first, last);
}

void RowSelection::Swapped(int first, int second) {
    auto swapOne = [&](int row) { return row == first ? second : row == second ? first : row; };
    hot_ = swapOne(hot_);
    anchor_ = swapOne(anchor_);
    const bool a = IsSelected(first), b = IsSelected(second);
    // Two rows in the same state leave the set as it is. Otherwise they trade places: with only 2
    // selected, swapping 2 and 5 leaves only 5, in single selection as well.
    if (a != b) {
        SetSelected(first, b);
        SetSelected(second, a);
    }
}

void RowSelection::Reordered(const std::vector<int>& order) {
    // Where each old row went.
    std::vector<int> newIndex(order.size(), -1);
    for (size_t i = 0; i < order.size(); ++i) {
        const int old = order[i];
        // Inverts `order`: {2, 0, 1} gives {1, 2, 0}, so old row 0 is now row 1. An old row that
        // `order` does not name keeps -1.
        if (old >= 0 && static_cast<size_t>(old) < order.size()) newIndex[static_cast<size_t>(old)] = static_cast<int>(i);
    }
    auto moved = [&](int row) {
        return row >= 0 && static_cast<size_t>(row) < newIndex.size() ? newIndex[static_cast<size_t>(row)] : -1;
    };
    hot_ = moved(hot_);
    anchor_ = moved(anchor_);
    for (int& row : selected_)
        row = moved(row);
    // Rows without a new place are dropped first, so that -1 does not stay in the set as an index.
    selected_.erase(std::remove(selected_.begin(), selected_.end(), -1), selected_.end());
    // The mapping can mix up the order: under the example above, {0, 2} becomes {1, 0}. The binary
    // searches need it ascending again.
    std::sort(selected_.begin(), selected_.end());
}

}  // namespace rows
