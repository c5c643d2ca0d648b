-- Effect 7: counter-attacks with skills whose bullets carry the flag that stops the chain.
duration = 2
addEffect(buffer, 7, 1001, 1002, 1001)
