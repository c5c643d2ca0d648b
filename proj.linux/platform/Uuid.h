#pragma once
// New random identifiers in the standard text form.
#include <string>

namespace platform {

// A new random (version 4) UUID as 36 characters: uppercase hexadecimal digits and four hyphens.
std::string new_uuid_text();

} // namespace platform
