-- King skill: a thunderbolt on the enemy the player (or the automatic mode) picks. It goes through
-- any armour (flag 1: the damage is taken as it is).
local t = SelectTarget(true)
if t and t > 0 and UnitIsExist(t) then
  UnitAddEffect(t, "effect_3001_00", "", 1.0, 1, 1.0)
  UnitChangeHealth(t, -(500 + RAND(200)), 0, 1)
  ShakeStage()
end
SetCooldown(8)
