// The resource tables of one loaded skin, as the resources, the style items, the plugins and the
// hosts see them. The tables themselves are in duResManagerImpl; this interface knows no resource
// class, so the resources can look each other up through it without depending on the tables.
#pragma once

#include "duObjectImpl.h"

class TiXmlElement;
class duResBase;
class duStyleBase;
class duStyleGroup;

// Five tables (images, fonts, cursors, regions, style groups) from exact, case-sensitive name to
// resource. The manager owns every resource in its tables and destroys them with itself. Kinds
// outside 1..5 have no table: every operation then fails.
class duResManager : public duObjectImpl<duObject> {
public:
    duWindowManager* Owner() const { return owner_; }

    // Adds the resource under its own name and kind and takes it over; 0 (the caller keeps it) when
    // the name is empty or taken in that kind.
    virtual BOOL AddResObj(duResBase* resource) = 0;
    // Destroys the resource and removes it from its table.
    virtual BOOL DeleteResObj(LPCWSTR name, UINT kind) = 0;
    virtual duResBase* GetResObj(LPCWSTR name, UINT kind) = 0;
    // A new empty resource of that kind, owned by the caller until added; null for an empty name or
    // an unknown kind.
    virtual duResBase* CreateResObj(LPCWSTR name, UINT kind) = 0;
    // A new empty draw item of type 1..4 (image, text, rect, line) owned by the caller; null otherwise.
    virtual duStyleBase* CreateStyle(UINT type) = 0;
    virtual int GetResObjCount(UINT kind) = 0;
    // In name order; null for a bad index.
    virtual duResBase* GetResObjByIndex(int index, UINT kind) = 0;
    virtual BOOL RenameResObj(LPCWSTR oldName, UINT kind, LPCWSTR newName) = 0;
    // Takes the resource out of its table without destroying it: the caller owns it then.
    virtual BOOL RemoveResObj(LPCWSTR name, UINT kind) = 0;
    // A new draw item of the same type with every property copied, owned by the caller.
    virtual duStyleBase* CloneStyle(duStyleBase* item) = 0;
    // A new group (not added) holding copies of all the group's items; null for an empty name.
    virtual duStyleGroup* CloneStyleGroup(duStyleGroup* group, LPCWSTR newName) = 0;

    // Loads the theme's sections (fonts, cursors, images, styles, regions, in that order).
    virtual BOOL LoadTheme(TiXmlElement* theme) = 0;
    // Sets every font resource whose weight is not 400 to 400 and recreates it; used at load time
    // when the preferred UI face is not installed.
    virtual void NormalizeFontWeights() = 0;

protected:
    explicit duResManager(duWindowManager* owner) : owner_(owner) {}
    ~duResManager() = default;

private:
    duWindowManager* owner_;
};
