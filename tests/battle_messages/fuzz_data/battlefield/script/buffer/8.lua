-- Effect 8, which takes no parameters.
duration = 1
addEffect(buffer, 8)
