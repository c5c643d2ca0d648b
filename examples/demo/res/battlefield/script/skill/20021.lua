-- Normal attack of the first boss: a sweep at up to three attackers in reach.
local caster, _, range = ...
UnitPlay(caster, attack1, 1.5)
local targets = { UnitFindRandomTarget(caster, range + 100, 3) }
for _, t in ipairs(targets) do
  local b = BulletCreate(caster, UnitAttack(caster), 0, 15)
  BulletFire(b, caster, t, 0.1, 0)
end
