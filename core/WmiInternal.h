// The text form of a WMI property value, used by WmiQueryHelper::VariantToString.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

namespace lumora {

// Sets text from the value for the types that have a text form (32-bit integers, bytes, texts,
// booleans, arrays of 32-bit integers joined, arrays of texts by their first element); any other type,
// null included, leaves text unchanged.
void WmiVariantToText(const VARIANT& value, std::wstring& text);

}  // namespace lumora
