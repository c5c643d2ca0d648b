-- Effect 11 with the owner's own numbers as its parameters.
duration = 2
addEffect(buffer, 11, defense or 0)
