#include "PluginFactory.h"

#include "SkinDocument.h"
#include "duWindow.h"
#include "controls/ControlClasses.h"

#include <iterator>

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

}  // namespace

du_ptr<duPluginBase> CreatePlugin(const wchar_t* tag) {
    if (!tag) return nullptr;
    const PluginClass* row = FindRow(std::begin(kCorePluginClasses), std::end(kCorePluginClasses), tag);
    if (!row) row = FindRow(kControlClasses, kControlClasses + kControlClassCount, tag);
    return row ? du_ptr<duPluginBase>(row->create()) : nullptr;
}
