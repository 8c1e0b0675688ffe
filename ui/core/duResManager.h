// The resource tables of one loaded skin.
#pragma once

#include <map>
#include <string>

#include "duResource.h"

class TiXmlElement;
class duStyleBase;
class duStyleGroup;

// Five tables (images, fonts, cursors, regions, style groups) from exact, case-sensitive name to
// resource. The manager owns every resource in its tables and destroys them with itself. Kinds
// outside 1..5 have no table: every operation then fails.
class duResManager : public duObjectImpl<duObject> {
    DU_DECLARE_CLASS(duResManager)

public:
    explicit duResManager(duWindowManager* owner) : owner_(owner) {}
    duWindowManager* Owner() const { return owner_; }

    // Adds the resource under its own name and kind and takes it over; 0 (the caller keeps it) when
    // the name is empty or taken in that kind.
    virtual BOOL AddResObj(duResBase* resource);
    // Destroys the resource and removes it from its table.
    virtual BOOL DeleteResObj(LPCWSTR name, UINT kind);
    virtual duResBase* GetResObj(LPCWSTR name, UINT kind);
    // A new empty resource of that kind, owned by the caller until added; null for an empty name or
    // an unknown kind.
    virtual duResBase* CreateResObj(LPCWSTR name, UINT kind);
    // A new empty draw item of type 1..4 (image, text, rect, line) owned by the caller; null otherwise.
    virtual duStyleBase* CreateStyle(UINT type);
    virtual int GetResObjCount(UINT kind);
    // In name order; null for a bad index.
    virtual duResBase* GetResObjByIndex(int index, UINT kind);
    virtual BOOL RenameResObj(LPCWSTR oldName, UINT kind, LPCWSTR newName);
    // Takes the resource out of its table without destroying it: the caller owns it then.
    virtual BOOL RemoveResObj(LPCWSTR name, UINT kind);
    // A new draw item of the same type with every property copied, owned by the caller.
    virtual duStyleBase* CloneStyle(duStyleBase* item);
    // A new group (not added) holding copies of all the group's items; null for an empty name.
    virtual duStyleGroup* CloneStyleGroup(duStyleGroup* group, LPCWSTR newName);

    // Loads the theme's sections (fonts, cursors, images, styles, regions, in that order).
    BOOL LoadTheme(TiXmlElement* theme);

    // Sets every font resource whose weight is not 400 to 400 and recreates it; used at load time
    // when the preferred UI face is not installed.
    void NormalizeFontWeights();

protected:
    ~duResManager() = default;

private:
    using Table = std::map<std::wstring, du_ptr<duResBase>>;

    Table* TableOf(UINT kind);
    // Reads every child element of `section` as a resource of `kind`.
    void LoadSection(TiXmlElement* section, UINT kind);

    duWindowManager* owner_;
    Table tables_[5];
};
