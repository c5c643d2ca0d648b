-- Special of the skill viewer's attackers: a volley of arrows at the boss.
local caster, _, range = ...
EnableRecord("连射")
UnitPlay(caster, skill1, 2.0)
local targets = { UnitFindRandomTarget(caster, range + 600, 1) }
for _, t in ipairs(targets) do
  local b = BulletCreateArrow(caster, UnitAttack(caster) * 5, 0, 0)
  BulletFire(b, caster, t, 0.4, 1)
end
