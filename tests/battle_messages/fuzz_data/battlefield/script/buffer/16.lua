-- Effect 16, which takes no parameters.
duration = initValue
addEffect(buffer, 16)
