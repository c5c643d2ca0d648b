-- Special of the spearmen and riders: a charge that hits the two nearest enemies and heals the
-- charger a little.
local caster, _, range = ...
EnableRecord("突刺")
UnitPlay(caster, skill1, 1.8)
local targets = { UnitFindRandomTarget(caster, range + 100, 2) }
for _, t in ipairs(targets) do
  local b = BulletCreate(caster, UnitAttack(caster) * 2, 0, 0)
  BulletFire(b, caster, t, 0.15, 0)
end
UnitChangeHealth(caster, 60 + RAND(40))
