-- King skill: a rain of fire on every enemy.
for _, id in ipairs(UnitFindAllTarget(1)) do
  UnitChangeHealth(id, -(150 + RAND(100)))
end
ShakeStage()
SetCooldown(15)
