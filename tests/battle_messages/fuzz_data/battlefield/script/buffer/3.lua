-- Effect 3 with the owner's own numbers as its parameters.
duration = 3
addEffect(buffer, 3, -(attack or 0), defense or 0)
