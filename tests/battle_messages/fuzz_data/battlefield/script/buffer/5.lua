-- Effect 5 with the owner's own numbers as its parameters.
duration = 2
addEffect(buffer, 5, 1001)
