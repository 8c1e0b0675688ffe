#include "PluginFactory.h"

#include "SkinDocument.h"
#include "duWindow.h"

namespace {

template <class T>
duPluginBase* Make() {
    return new T();
}

struct PluginClass {
    const wchar_t* tag;
    duPluginBase* (*create)();
};

// One row per element tag. A control family adds its rows here.
const PluginClass kPluginClasses[] = {
    {L"duwindow", &Make<duWindow>},
};

}  // namespace

du_ptr<duPluginBase> CreatePlugin(const wchar_t* tag) {
    if (!tag) return nullptr;
    for (const PluginClass& row : kPluginClasses) {
        if (EqualsIgnoringCase(row.tag, tag)) return du_ptr<duPluginBase>(row.create());
    }
    return nullptr;
}
