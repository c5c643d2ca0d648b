// The hooks through which the battle core draws bullets, waves, effects on units and on the
// stage, shakes the stage and shows the skill damage records (declared with every hook in
// PresentationHooks.h). Each makes temporary nodes that remove themselves; the core never waits
// for them.
#pragma once

#include "battlescene/PresentationHooks.h"

namespace battlescene {

// The tag of a unit's back effect node.
const int kBackEffectTag = 1000323;

} // namespace battlescene
