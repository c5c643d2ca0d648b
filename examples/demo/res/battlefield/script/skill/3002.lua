-- King skill: heal every friendly unit.
for _, id in ipairs(UnitFindAllTarget(0)) do
  UnitAddEffect(id, "effect_3002_00", "", 1.0, 1, 1.0)
  UnitChangeHealth(id, 300)
end
SetCooldown(12)
