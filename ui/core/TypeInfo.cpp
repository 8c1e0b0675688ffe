#include "TypeInfo.h"

ITypeInfo* FindTypeInfo(LPCWSTR) {
    return nullptr;
}
