-- Effect 12 with the owner's own numbers as its parameters.
duration = 1
addEffect(buffer, 12, 1003, 1002)
