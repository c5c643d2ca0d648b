-- Effect 6 with the owner's attack as its fourth parameter; its skills fire flagged bullets, so
-- counter-attacks never answer each other.
duration = 2
addEffect(buffer, 6, 1001, 1002, 1001, attack or 0)
