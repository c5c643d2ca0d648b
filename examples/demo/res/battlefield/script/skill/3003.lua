-- King skill: a rain of fire on every enemy.
for _, id in ipairs(UnitFindAllTarget(1)) do
  UnitAddEffect(id, "effect_3003_00", "", 1.0, 1, 1.0)
  UnitChangeHealth(id, -(150 + RAND(100)))
end
ShakeStage()
SetCooldown(15)
