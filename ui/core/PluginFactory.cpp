#include "PluginFactory.h"

#include "SkinDocument.h"
#include "duWindow.h"
#include "controls/ControlClasses.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

// The core's own row; the control families' rows are in controls/ControlClasses.cpp.
const PluginClass kCorePluginClasses[] = {
    {L"duwindow", &MakePlugin<duWindow>},
};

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
    const PluginClass* row = FindRow(std::begin(kCorePluginClasses), std::end(kCorePluginClasses), tag);
    return row ? row : FindRow(kControlClasses, kControlClasses + kControlClassCount, tag);
}

}  // namespace

bool RegisterPluginClass(const wchar_t* tag, duPluginBase* (*create)()) {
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
