-- King skill: a thunderbolt on the enemy the player (or the automatic mode) picks.
local t = SelectTarget(true)
if t and t > 0 and UnitIsExist(t) then
  UnitChangeHealth(t, -(500 + RAND(200)))
  ShakeStage()
end
SetCooldown(8)
