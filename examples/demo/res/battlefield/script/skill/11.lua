-- Normal attack of the archers: one arrow at the nearest enemy in range.
local caster, _, range, target = ...
if not target or not UnitIsExist(target) then
  target = UnitFindTarget(caster, range + 50)
end
UnitPlay(caster, attack1, 1.3)
if target and target > 0 and UnitIsExist(target) then
  local b = BulletCreateArrow(caster, UnitAttack(caster), 0, 10)
  BulletFire(b, caster, target, 0.35, 1)
end
