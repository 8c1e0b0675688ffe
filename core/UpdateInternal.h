// Pieces of the update protocol that tests reach.
#pragma once

#include <optional>
#include <string>

namespace lumora {

// The update record file: "_update" in the per-user temp folder; empty when that folder is unknown.
std::wstring UpdateRecordPath();

// The publisher an installer must be signed by: a subject name or a SHA-1 certificate thumbprint (the
// build setting LUMORA_INSTALLER_PUBLISHER, UTF-8); empty when any trusted signature will do.
std::wstring ExpectedPublisher();
// Tests only: use this publisher instead of the build setting; no value restores the setting.
void SetExpectedPublisherForTest(const std::optional<std::wstring>& publisher);

}  // namespace lumora
