-- Effect 15 with the owner's own numbers as its parameters.
duration = 2
addEffect(buffer, 15, attack or 0, defense or 0)
