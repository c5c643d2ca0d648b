-- Special of the first boss: a stomp that hits every attacker.
local caster = ...
EnableRecord("震地")
UnitPlay(caster, skill1, 2.0)
for _, id in ipairs(UnitFindAllTarget(0)) do
  UnitChangeHealth(id, -(UnitAttack(caster) * 20))
end
ShakeStage()
