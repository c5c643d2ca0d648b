-- King: heal one friendly unit and hit every enemy a little.
local t = SelectTarget(false)
if t and t > 0 and UnitIsExist(t) then
  UnitChangeHealth(t, 250)
end
for _, id in ipairs(UnitFindAllTarget(1)) do
  UnitChangeHealth(id, -50)
end
SetCooldown(3)
