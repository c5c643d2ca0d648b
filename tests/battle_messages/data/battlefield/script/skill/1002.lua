-- Special: a volley of arrows at up to three random enemies, and a little healing.
local caster, _, range = ...
EnableRecord("volley")
UnitPlay(caster, skill1, 3.0)
local targets = { UnitFindRandomTarget(caster, range + 300, 3) }
for _, t in ipairs(targets) do
  local b = BulletCreateArrow(caster, UnitAttack(caster) * 2, 0, 0)
  BulletFire(b, caster, t, 0.4, 1)
end
UnitChangeHealth(caster, 40 + RAND(20))
