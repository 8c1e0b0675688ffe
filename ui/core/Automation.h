// Automation of library objects: a member id of an object's type information becomes a call of the
// object's virtual operation at the offset the type information gives, with every argument coerced
// to the declared parameter type.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <tesselui/TesselUI.h>

// Invoke for a library object with the type information of its class (duObjectImpl's Invoke):
// calls the virtual operation of `self` that the type information describes under `member`, with the
// arguments coerced to the declared types. `forScript` is set when the call comes from the skin's
// script (through a script handle): plugins in the result then reach the script as handles too.
HRESULT InvokeLibraryObject(duObject* self, ITypeInfo* typeInfo, DISPID member, WORD flags, DISPPARAMS* params,
                            VARIANT* result, EXCEPINFO* exception, UINT* argError, bool forScript);

// The live library object that a dispatch pointer stands for: a registered plugin, a plugin's script
// handle whose plugin is still registered, or a live skin with its resources. Null for anything else.
duObject* LiveLibraryObject(IDispatch* object);

// A copy of `arg` fit for the script: a live plugin becomes its script handle (one per plugin, with
// a reference for the copy), which refuses every call once the plugin is deleted instead of calling
// into freed memory. Other values are copied as they are. The caller clears the copy.
VARIANT ScriptSafeArgument(const VARIANT& arg);

// The plugin is leaving the registry: its script handle (if any) lets go of it.
void ForgetScriptHandle(const duPlugin* plugin);
