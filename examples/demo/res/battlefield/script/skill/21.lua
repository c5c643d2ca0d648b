-- Special of the swordsmen: a heavy blow that shakes the ground.
local caster, _, range, target = ...
if not target or not UnitIsExist(target) then
  target = UnitFindTarget(caster, range + 80)
end
EnableRecord("重斩")
UnitPlay(caster, skill1, 1.6)
if target and target > 0 and UnitIsExist(target) then
  local b = BulletCreate(caster, UnitAttack(caster) * 3, 0, 0)
  BulletFire(b, caster, target, 0.1, 0)
  ShakeStage()
end
