-- Copies, waves, buffers and the n-best finders, fed with the numbers of the units themselves,
-- so that whatever a setup carries reaches the arithmetic behind the script functions.
local caster, _, range, target = ...
UnitPlay(caster, attack2, 0.8)
if not UnitIsExist(caster) then return end
local copy = UnitCopy(caster)
local w = WaveCreate(caster, "wave")
local harm = BulletCreate(caster, UnitAttack(caster), UnitDefense(caster), UnitPower(caster))
BulletAddBuffer(harm, 1 + RAND(16))
BulletAddEffect(harm, "front", "back", 0.5, UnitForce(caster), 2)
WaveAddBullet(w, harm, true)
local help = BulletCreateFireball(caster, 0, UnitHealth(caster), 5)
BulletIsRealValue(help)
WaveAddBullet(w, help, false)
local x = UnitPosition(caster)
local dir = UnitForce(caster) == 0 and 1 or -1
WaveFire(w, x, x + range * dir, 600 + UnitAttack(caster))
if target and UnitIsExist(target) then
  UnitAddBuffer(target, 1 + RAND(16), caster, UnitHealthMax(caster))
  local b = BulletCreateLightning(caster, UnitHealthMax(target), 0, 0)
  BulletSetDisplay(b, "bolt", 1.5)
  BulletFire(b, caster, target, 0.1 * RAND(5), 2)
end
for _, t in ipairs({UnitFindLessHPTarget(caster, range, 2)}) do UnitChangeHealth(t, -UnitAttack(caster)) end
for _, t in ipairs({UnitFindMoreHPTarget(caster, range, 2, false)}) do UnitChangeHealth(t, UnitHealthMax(t)) end
for _, t in ipairs({UnitFindFarTarget(caster, range, 2)}) do UnitChangePower(t, UnitPower(caster)) end
if copy then UnitAddBuffer(copy, 1 + RAND(16)) end
