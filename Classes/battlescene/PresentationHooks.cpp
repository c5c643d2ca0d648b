#include "battlescene/PresentationHooks.h"
#include "battlescene/StageHooks.h"

#include "battlescene/BattlefileldFlyReward.h"

namespace {

battle_hooks makeTable()
{
    battle_hooks t{};
    // Units
    t.roleSetPosition = battlescene::roleSetPosition;
    t.roleStartMove = battlescene::roleStartMove;
    t.roleStopMove = battlescene::roleStopMove;
    t.roleStartFreeze = battlescene::roleStartFreeze;
    t.roleStopFreeze = battlescene::roleStopFreeze;
    t.roleSetHP = battlescene::roleSetHP;
    t.roleChangePower = battlescene::roleChangePower;
    t.roleAddBuffer = battlescene::roleAddBuffer;
    t.roleRemoveBuffer = battlescene::roleRemoveBuffer;
    t.roleHit = battlescene::roleHit;
    t.roleShowHurt = battlescene::roleShowHurt;
    t.roleShowHealth = battlescene::roleShowHealth;
    t.roleCastSpell = battlescene::roleCastSpell;
    t.roleScale = battlescene::roleScale;
    t.roleTmpScale = battlescene::roleTmpScale;
    t.roleEnter = battlescene::roleEnter;
    t.roleLeave = battlescene::roleLeave;
    t.roleChangeDisplay = battlescene::roleChangeDisplay;
    // Effects on units, rewards, bullets, waves, the stage and the skill records: each entry is
    // set here by the file that draws it.
    t.roleAddEffect = battlescene::roleAddEffect;
    t.roleRemoveEffect = battlescene::roleRemoveEffect;
    t.roleDropReward = battlescene::roleDropReward;
    t.bulletFire = battlescene::bulletFire;
    t.waveCreate = battlescene::waveCreate;
    t.addStageEffect = battlescene::addStageEffect;
    t.shakeStage = battlescene::shakeStage;
    t.skillShowRecord = battlescene::skillShowRecord;
    t.skillUpdateRecord = battlescene::skillUpdateRecord;
    t.skillFinishRecord = battlescene::skillFinishRecord;

    // Files, sounds, skill texts
    t.playSound = battlescene::playSound;
    t.prepareSound = battlescene::prepareSound;
    t.prepareAnimation = battlescene::prepareAnimation;
    t.fillSkillInfo = battlescene::fillSkillInfo;
    t.kingSkillCooldown = battlescene::kingSkillCooldown;
    t.readFileData = battlescene::readFileData;
    t.getWritableDir = battlescene::getWritableDir;
    return t;
}

}  // namespace

const battle_hooks* battlescene_hooks()
{
    static const battle_hooks table = makeTable();
    return &table;
}

void battlescene_install_hooks()
{
    battle_hooks_install(battlescene_hooks());
    lua_reader = luaReadFile;
}
