-- Normal attack of the second boss: one heavy blow at the nearest attacker.
local caster, _, range, target = ...
if not target or not UnitIsExist(target) then
  target = UnitFindTarget(caster, range + 100)
end
UnitPlay(caster, attack1, 1.2)
if target and target > 0 and UnitIsExist(target) then
  local b = BulletCreate(caster, UnitAttack(caster) * 2, 0, 15)
  BulletFire(b, caster, target, 0.1, 0)
end
