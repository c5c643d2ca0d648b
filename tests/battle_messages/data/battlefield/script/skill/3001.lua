-- King: strike one enemy the player (or the automatic mode) chooses.
local t = SelectTarget(true)
if t and t > 0 and UnitIsExist(t) then
  UnitChangeHealth(t, -(300 + RAND(200)))
end
SetCooldown(2)
