// Automation type information of the library's classes.
#pragma once

#include "duObjectImpl.h"

// The type information registered under a class name, or null. No type library is registered yet,
// so every object is an automation object without methods.
ITypeInfo* FindTypeInfo(LPCWSTR className);

// Gives a new library object the type information of its class (or none).
template <class T>
void RegisterTypeInfo(T* object) {
    if (object) object->SetTypeInfo(FindTypeInfo(object->GetClassName()));
}
