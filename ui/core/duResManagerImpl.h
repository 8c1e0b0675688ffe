// The resource tables of one loaded skin (the interface is duResManager).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "duResManager.h"
#include "duResource.h"

class duResManagerImpl : public duResManager {
    DU_DECLARE_CLASS_NAMED(duResManagerImpl, duResManager)

public:
    explicit duResManagerImpl(duWindowManager* owner) : duResManager(owner) {}

    BOOL AddResObj(duResBase* resource) override;
    BOOL DeleteResObj(LPCWSTR name, UINT kind) override;
    duResBase* GetResObj(LPCWSTR name, UINT kind) override;
    duResBase* CreateResObj(LPCWSTR name, UINT kind) override;
    duStyleBase* CreateStyle(UINT type) override;
    int GetResObjCount(UINT kind) override;
    duResBase* GetResObjByIndex(int index, UINT kind) override;
    BOOL RenameResObj(LPCWSTR oldName, UINT kind, LPCWSTR newName) override;
    BOOL RemoveResObj(LPCWSTR name, UINT kind) override;
    duStyleBase* CloneStyle(duStyleBase* item) override;
    duStyleGroup* CloneStyleGroup(duStyleGroup* group, LPCWSTR newName) override;
    BOOL LoadTheme(TiXmlElement* theme) override;
    void NormalizeFontWeights() override;

protected:
    ~duResManagerImpl() = default;

private:
    // Looked up by the names the styles keep, on every draw: std::less<> finds a name without
    // making a string of it.
    using Table = std::map<std::wstring, du_ptr<duResBase>, std::less<>>;

    Table* TableOf(UINT kind);
    // Reads every child element of `section` as a resource of `kind`.
    void LoadSection(TiXmlElement* section, UINT kind);

    Table tables_[5];
};
