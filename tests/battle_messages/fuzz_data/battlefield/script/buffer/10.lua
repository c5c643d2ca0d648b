-- Effect 10 with the owner's own numbers as its parameters.
duration = 2
addEffect(buffer, 10, hp or 0, 0)
