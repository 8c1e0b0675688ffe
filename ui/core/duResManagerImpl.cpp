/*
 * Keeps the resources of a skin in one sorted map per kind and fills the maps from the theme's
 * XML. Loading creates a resource, lets it read its own element and then offers it to AddResObj,
 * which takes ownership or leaves it to be destroyed by its temporary holder. Each map key equals
 * the name the resource had when it was filed, and renaming changes both together. Pointers from
 * lookups are borrowed, while created and cloned objects belong to the caller until they are
 * added.
 */
#include "duResManagerImpl.h"

#include <tinyxml.h>

#include <iterator>

#include "LibraryServices.h"
#include "SkinAttributes.h"
#include "SkinDiagnostics.h"
#include "SkinDocument.h"
#include "TypeInfo.h"
#include "duRgn.h"
#include "duStyle.h"

// Kind 1 uses tables_[0] and kind 5 uses tables_[4]. Other kinds give null, which callers must
// test before using the table.
duResManagerImpl::Table* duResManagerImpl::TableOf(UINT kind) {
    return kind >= DURES_IMAGE && kind <= DURES_STYLE ? &tables_[kind - 1] : nullptr;
}

BOOL duResManagerImpl::AddResObj(duResBase* resource) {
    if (!resource) return FALSE;
    Table* table = TableOf(resource->GetType());
    LPCWSTR name = resource->GetName();
    if (!table || !name || !*name) return FALSE;
    // Tested before the du_ptr is built: if emplace met a taken name, that temporary owner would
    // destroy a resource the caller still holds.
    if (table->count(name)) {
        DuTrace(L"AddResObj [%s] failed\n", name);
        return FALSE;
    }
    table->emplace(name, du_ptr<duResBase>(resource));
    return TRUE;
}

BOOL duResManagerImpl::DeleteResObj(LPCWSTR name, UINT kind) {
    Table* table = TableOf(kind);
    if (!table || !name) return FALSE;
    // Erasing the entry destroys the resource with it, so pointers obtained earlier from GetResObj
    // dangle; RemoveResObj keeps the object alive.
    return table->erase(name) ? TRUE : FALSE;
}

duResBase* duResManagerImpl::GetResObj(LPCWSTR name, UINT kind) {
    Table* table = TableOf(kind);
    if (!table || !name) return nullptr;
    auto found = table->find(std::wstring_view(name));
    return found == table->end() ? nullptr : found->second.get();
}

duResBase* duResManagerImpl::CreateResObj(LPCWSTR name, UINT kind) {
    if (!name || !*name) return nullptr;
    // Owns the new object until the release at the end, so an exception while it is named or
    // registered does not leak it.
    du_ptr<duResBase> resource;
    switch (kind) {
        case DURES_IMAGE:
            resource.reset(new duImage(this));
            break;
        case DURES_FONT:
            resource.reset(new duFont(this));
            break;
        case DURES_CURSOR:
            resource.reset(new duCursor(this));
            break;
        case DURES_RGN:
            resource.reset(new duRgn(this));
            break;
        case DURES_STYLE:
            resource.reset(new duStyleGroup(this));
            break;
        default:
            return nullptr;
    }
    resource->SetName(name);
    RegisterTypeInfo(resource.get());
    return resource.release();
}

duStyleBase* duResManagerImpl::CreateStyle(UINT type) {
    return NewStyleItem(type, this);
}

int duResManagerImpl::GetResObjCount(UINT kind) {
    Table* table = TableOf(kind);
    return table ? static_cast<int>(table->size()) : 0;
}

duResBase* duResManagerImpl::GetResObjByIndex(int index, UINT kind) {
    Table* table = TableOf(kind);
    if (!table || index < 0 || index >= static_cast<int>(table->size())) return nullptr;
    // Walks the map node by node, so the cost grows with the index. Adding, renaming or deleting a
    // resource can shift the index of others.
    return std::next(table->begin(), index)->second.get();
}

// Only the table key and the resource's own name change: a style that keeps the old name no longer
// finds the resource.
BOOL duResManagerImpl::RenameResObj(LPCWSTR oldName, UINT kind, LPCWSTR newName) {
    Table* table = TableOf(kind);
    if (!table || !oldName || !newName || !*newName) return FALSE;
    auto found = table->find(oldName);
    if (found == table->end()) return FALSE;
    // The table key must be the name the resource reports, which is cut to 127 characters.
    std::wstring key = skin::LimitText(newName, kResNameSize - 1);
    // Renaming a resource to the name it already has fails here too, since its own entry still
    // holds the key.
    if (table->count(key)) return FALSE;
    // Ownership moves out first, because erasing the entry would otherwise destroy the resource.
    du_ptr<duResBase> resource = std::move(found->second);
    table->erase(found);
    resource->SetName(key.c_str());
    table->emplace(key, std::move(resource));
    return TRUE;
}

BOOL duResManagerImpl::RemoveResObj(LPCWSTR name, UINT kind) {
    Table* table = TableOf(kind);
    if (!table || !name) return FALSE;
    auto found = table->find(name);
    if (found == table->end()) return FALSE;
    // Gives up ownership before the erase, so the entry goes without destroying the resource.
    found->second.release();
    table->erase(found);
    return TRUE;
}

duStyleBase* duResManagerImpl::CloneStyle(duStyleBase* item) {
    if (!item) return nullptr;
    duStyleBase* copy = NewStyleItem(item->GetType(), this);
    if (!copy) return nullptr;
    // The static casts rely on GetType naming the real class of the item; the copy was made from
    // that same type, so both sides match.
    switch (item->GetType()) {
        case DUSTYLE_IMAGE:
            static_cast<duImageStyle*>(copy)->CopyFrom(*static_cast<duImageStyle*>(item));
            break;
        case DUSTYLE_TEXT:
            static_cast<duTextStyle*>(copy)->CopyFrom(*static_cast<duTextStyle*>(item));
            break;
        case DUSTYLE_RECT:
            static_cast<duRectStyle*>(copy)->CopyFrom(*static_cast<duRectStyle*>(item));
            break;
        case DUSTYLE_LINE:
            static_cast<duLineStyle*>(copy)->CopyFrom(*static_cast<duLineStyle*>(item));
            break;
    }
    return copy;
}

duStyleGroup* duResManagerImpl::CloneStyleGroup(duStyleGroup* group, LPCWSTR newName) {
    if (!group || !newName || !*newName) return nullptr;
    // A newName already in use is not noticed here; it only makes a later AddResObj fail.
    du_ptr<duStyleGroup> copy(static_cast<duStyleGroup*>(CreateResObj(newName, DURES_STYLE)));
    if (!copy) return nullptr;
    for (int i = 0; i < group->GetItemCount(); ++i)
        copy->AddItem(CloneStyle(group->GetItem(i)));
    return copy.release();
}

void duResManagerImpl::LoadSection(TiXmlElement* section, UINT kind) {
    if (!section) return;
    for (TiXmlElement* element = section->FirstChildElement(); element; element = element->NextSiblingElement()) {
        // Cut to the length of a stored name, so the duplicate test below sees the key that would
        // be filed: two names that differ only after character 127 count as the same.
        std::wstring name = skin::LimitText(skin::ReadText(element, "name").c_str(), kResNameSize - 1);
        // A name already taken in this kind keeps the first resource (AddResObj refuses the later one).
        if (name.empty()) {
            skindiag::Report(element, L"<" + ElementTag(element) + L"> has no name: it cannot be used");
            continue;
        }
        // Only reports: the later resource is still created and read, then AddResObj refuses it
        // and the du_ptr destroys it.
        if (GetResObj(name.c_str(), kind)) {
            skindiag::Report(element, L"<" + ElementTag(element) + L"> name \"" + name +
                                          L"\" is taken by an earlier one: this one is ignored");
        }
        du_ptr<duResBase> resource(CreateResObj(name.c_str(), kind));
        if (!resource) continue;
        resource->LoadFromXml(element);
        if (AddResObj(resource.get())) resource.release();
    }
}

BOOL duResManagerImpl::LoadTheme(TiXmlElement* theme) {
    if (!theme) return FALSE;
    // For each kind only the first section with its tag is read. A missing section is skipped and
    // the result is still TRUE.
    LoadSection(theme->FirstChildElement("dsfont"), DURES_FONT);
    LoadSection(theme->FirstChildElement("dscursor"), DURES_CURSOR);
    LoadSection(theme->FirstChildElement("dsimage"), DURES_IMAGE);
    LoadSection(theme->FirstChildElement("dsstyle"), DURES_STYLE);
    LoadSection(theme->FirstChildElement("dsrgn"), DURES_RGN);
    return TRUE;
}

void duResManagerImpl::NormalizeFontWeights() {
    // The cast to duFont holds because AddResObj files each resource by its own GetType.
    for (auto& entry : tables_[DURES_FONT - 1]) {
        auto* font = static_cast<duFont*>(entry.second.get());
        if (font->GetWeight() == FW_NORMAL) continue;
        // The weight must change before CreateFont runs, so that the recreated font uses it: a
        // font of weight 700 ends at 400.
        font->SetWeight(FW_NORMAL);
        font->CreateFont();
    }
}
