// The skill damage record hooks: the core's record slots go to the playground's record display.
#include "BattlefieldPlayground.h"
#include "StageHooks.h"

namespace battlescene {

void skillShowRecord(battlefield* bf, int32_t record, int32_t caster, const char* name)
{
    if (BattlefieldPlayground* playground = BattlefieldPlayground::of(bf))
        playground->addSkillRecord(record, caster, name ? name : "");
}

void skillUpdateRecord(battlefield* bf, int32_t record, int64_t damage, int64_t heal)
{
    if (BattlefieldPlayground* playground = BattlefieldPlayground::of(bf))
        playground->updateSkillRecord(record, damage, heal);
}

void skillFinishRecord(battlefield* bf, int32_t record)
{
    if (BattlefieldPlayground* playground = BattlefieldPlayground::of(bf)) playground->finishSkillRecord(record);
}

} // namespace battlescene
