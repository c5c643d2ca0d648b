-- Special of the archers: a volley at up to three enemies.
local caster, _, range = ...
EnableRecord("箭雨")
UnitPlay(caster, skill1, 2.0)
local targets = { UnitFindRandomTarget(caster, range + 300, 3) }
for _, t in ipairs(targets) do
  local b = BulletCreateArrow(caster, UnitAttack(caster) * 2, 0, 0)
  BulletFire(b, caster, t, 0.4, 1)
end
