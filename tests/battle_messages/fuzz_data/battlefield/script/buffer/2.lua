-- Effect 2 with the owner's own numbers as its parameters.
duration = 2
addEffect(buffer, 2, attack or 0, defense or 0, hpMax or 0)
