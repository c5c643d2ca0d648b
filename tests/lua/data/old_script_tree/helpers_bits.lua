-- Bit helpers added to the `bit` library, as a tree's bit extension file does.
bit = bit or {}
function bit._and(a, b) return bit.band(a, b) end
function bit._or(a, b) return bit.bor(a, b) end
function bit._rshift(a, n) return bit.rshift(a, n) end
function bit.hasFlag(value, flag) return bit.band(value, flag) == flag end
