/*
 * Creates plugin objects from element tags, using two lists. Fixed tables are kept by address and
 * searched in registration order; rows added at run time hold their own copy of the tag and are
 * searched after them. Registration therefore has to come before the first CreatePlugin call that
 * needs the tag, and a fixed row wins over an added one.
 */
#include "PluginFactory.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "SkinDocument.h"

namespace {

// The families' fixed tables, in the order they were registered.
std::vector<std::pair<const PluginClass*, std::size_t>>& FixedTables() {
    // Built on the first call, so a family that registers from a static initializer in another
    // source file still finds the list ready.
    static std::vector<std::pair<const PluginClass*, std::size_t>> tables;
    return tables;
}

const PluginClass* FindRow(const PluginClass* first, const PluginClass* last, const wchar_t* tag) {
    for (; first != last; ++first) {
        if (EqualsIgnoringCase(first->tag, tag)) return first;
    }
    return nullptr;
}

// Rows added at run time, with their tags copied.
struct ExtraClass {
    std::wstring tag;
    duPluginBase* (*create)();
};

std::vector<ExtraClass>& ExtraClasses() {
    static std::vector<ExtraClass> rows;
    return rows;
}

const PluginClass* FindFixedRow(const wchar_t* tag) {
    for (const auto& table : FixedTables()) {
        if (const PluginClass* row = FindRow(table.first, table.first + table.second, tag)) return row;
    }
    return nullptr;
}

}  // namespace

void RegisterPluginClasses(const PluginClass* rows, std::size_t count) {
    if (!rows || count == 0) return;
    auto& tables = FixedTables();
    const auto table = std::make_pair(rows, count);
    // Address and count are compared together, so the same rows passed with another count are kept
    // as a second table.
    if (std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
}

bool RegisterPluginClass(const wchar_t* tag, duPluginBase* (*create)()) {
    // A tag found in a fixed table is refused because CreatePlugin stops there and would not reach
    // the added row.
    if (!tag || !*tag || !create || FindFixedRow(tag)) return false;
    for (const ExtraClass& row : ExtraClasses()) {
        if (EqualsIgnoringCase(row.tag.c_str(), tag)) return false;
    }
    ExtraClasses().push_back(ExtraClass{tag, create});
    return true;
}

void UnregisterPluginClass(const wchar_t* tag) {
    if (!tag) return;
    auto& rows = ExtraClasses();
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        if (EqualsIgnoringCase(row->tag.c_str(), tag)) {
            // Erasing invalidates the loop's iterator, so the function returns at once; no second
            // match can exist, since registration refuses a repeated tag.
            rows.erase(row);
            return;
        }
    }
}

du_ptr<duPluginBase> CreatePlugin(const wchar_t* tag) {
    if (!tag) return nullptr;
    if (const PluginClass* row = FindFixedRow(tag)) return du_ptr<duPluginBase>(row->create());
    for (const ExtraClass& row : ExtraClasses()) {
        if (EqualsIgnoringCase(row.tag.c_str(), tag)) return du_ptr<duPluginBase>(row.create());
    }
    return nullptr;
}
