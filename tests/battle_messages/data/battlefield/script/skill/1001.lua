-- Normal attack: wait for the blow, then one bullet at the target.
local caster, _, range, target = ...
if not target or not UnitIsExist(target) then
  target = UnitFindTarget(caster, range + 50)
end
UnitPlay(caster, attack1, 1.2)
if target and target > 0 and UnitIsExist(target) then
  local b = BulletCreate(caster, UnitAttack(caster), 0, 10)
  BulletFire(b, caster, target, 0.25, 0)
end
