-- Special of the second boss: fireballs at two attackers.
local caster, _, range = ...
EnableRecord("火球")
UnitPlay(caster, skill1, 2.0)
local targets = { UnitFindRandomTarget(caster, range + 600, 2) }
for _, t in ipairs(targets) do
  local b = BulletCreateFireball(caster, UnitAttack(caster) * 10, 0, 0)
  BulletFire(b, caster, t, 0.5, 1)
end
