-- Normal attack of sword, spear and bare hands: close in on the nearest enemy and strike it.
local caster, _, range, target = ...
if not target or not UnitIsExist(target) then
  target = UnitFindTarget(caster, range + 50)
end
UnitPlay(caster, attack1, 1.0)
if target and target > 0 and UnitIsExist(target) then
  local b = BulletCreate(caster, UnitAttack(caster), 0, 12)
  BulletFire(b, caster, target, 0.1, 0)
end
