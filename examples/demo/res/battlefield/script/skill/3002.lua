-- King skill: heal every friendly unit.
for _, id in ipairs(UnitFindAllTarget(0)) do
  UnitChangeHealth(id, 300)
end
SetCooldown(12)
