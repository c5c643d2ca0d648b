-- King skill: a thunderbolt on the enemy the player (or the automatic mode) picks.
local t = SelectTarget(true)
if t and t > 0 and UnitIsExist(t) then
  UnitAddEffect(t, "effect_3001_00", "", 1.0, 1, 1.0)
  UnitChangeHealth(t, -(500 + RAND(200)))
  ShakeStage()
end
SetCooldown(8)
