#include "TypeInfo.h"

#include <map>
#include <memory>
#include <string>

#include "LibraryServices.h"

namespace {

using TypeInfoMap = std::map<std::wstring, win32::com_ptr<ITypeInfo>>;

std::unique_ptr<TypeInfoMap>& Map() {
    static std::unique_ptr<TypeInfoMap> map;
    return map;
}

// Reads every type information of the module's type library under its documented name. Done on
// first use rather than while the module is being loaded: reading the library opens the module file
// again, which does not belong under the loader's lock.
void Fill(TypeInfoMap& map) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(LibraryModule(), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    win32::com_ptr<ITypeLib> library;
    if (FAILED(LoadTypeLibEx(path, REGKIND_NONE, library.put())) || !library) return;
    const UINT count = library->GetTypeInfoCount();
    for (UINT i = 0; i < count; ++i) {
        win32::com_ptr<ITypeInfo> info;
        win32::unique_bstr name;
        if (FAILED(library->GetTypeInfo(i, info.put())) || !info) continue;
        if (FAILED(library->GetDocumentation(static_cast<INT>(i), name.put(), nullptr, nullptr, nullptr)) || !name)
            continue;
        map[name.get()] = info;
    }
}

}  // namespace

ITypeInfo* FindTypeInfo(LPCWSTR className) {
    if (!className) return nullptr;
    auto& map = Map();
    if (!map) {
        map = std::make_unique<TypeInfoMap>();
        Fill(*map);
    }
    const auto found = map->find(className);
    return found == map->end() ? nullptr : found->second.get();
}

void FreeTypeInfo() {
    Map().reset();
}
