-- Effect 9 with the owner's own numbers as its parameters.
duration = 2
addEffect(buffer, 9, attack or 0)
