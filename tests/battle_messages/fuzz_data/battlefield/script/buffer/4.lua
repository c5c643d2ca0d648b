-- Effect 4 with the owner's own numbers as its parameters.
duration = 2
addEffect(buffer, 4, attack or 0, hp or 0)
