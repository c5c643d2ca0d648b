-- Effect 13, which takes no parameters.
duration = 0.5
addEffect(buffer, 13)
