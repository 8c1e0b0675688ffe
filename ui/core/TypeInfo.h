// Automation type information of the library's classes: the type library in the library's own
// module file (a TYPELIB resource) describes every class's operations under the class's name.
#pragma once

#include "duObjectImpl.h"

// The type information registered under a class name, or null (no such class in the type library,
// or a module without one: its objects are then automation objects without methods). The map is
// filled from the library's module on first use.
ITypeInfo* FindTypeInfo(LPCWSTR className);

// Drops the map (the library is leaving the process). Objects keep the references they hold.
void FreeTypeInfo();

// Gives a new library object the type information of its class (or none).
template <class T>
void RegisterTypeInfo(T* object) {
    if (object) object->SetTypeInfo(FindTypeInfo(object->GetClassName()));
}
