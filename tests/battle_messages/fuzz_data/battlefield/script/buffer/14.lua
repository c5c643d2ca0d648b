-- Effect 14 with the owner's own numbers as its parameters.
duration = 2
addEffect(buffer, 14, attack or 0, defense or 0, initValue, hpMax or 0)
