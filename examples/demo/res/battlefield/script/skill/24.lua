-- Normal "attack" of the shaman: a chant that heals every other unit of its side.
local caster = ...
UnitPlay(caster, attack1, 1.2)
for _, id in ipairs(UnitFindAllTarget(UnitForce(caster))) do
  if id ~= caster then
    UnitChangeHealth(id, 300)
    UnitAddEffect(id, "effect_3002_00", "", 1.0, 1, 0.5)
  end
end
