/*
 * Generates a random UUID with libuuid and returns its uppercase text form.
 */
#include "Uuid.h"

#include <uuid/uuid.h>

namespace platform {

std::string new_uuid_text()
{
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse_upper(id, text);
    return std::string(text);
}

} // namespace platform
