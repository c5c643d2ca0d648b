-- Effect 1 with the owner's own numbers as its parameters.
duration = 3
addEffect(buffer, 1, -(attack or 0), hp or 0)
