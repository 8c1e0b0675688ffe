// Pieces of the update protocol that tests reach.
#pragma once

#include <string>

namespace lumora {

// The update record file: "_update" in the per-user temp folder; empty when that folder is unknown.
std::wstring UpdateRecordPath();

}  // namespace lumora
