// The sixteen fixed buffer effect types.
#pragma once

#include "buffer.h"

// The descriptor of an effect id, or NULL for an id no type has.
const effect_type* effect_type_find(int32_t effectId);
// Effect node name of the visual effect: "" for 0, else one of the "effect_%04d..." forms.
// Writes into out (size bytes) and returns out.
const char* effectNameFromID(int32_t id, char* out, size_t size);
