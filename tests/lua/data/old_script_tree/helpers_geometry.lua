-- Point, rectangle and colour helpers written in Lua over the engine's tables, the way a 3.x tree's
-- helper file redefines them.
cc = cc or {}

function cc.p(x, y)
    if y == nil then return {x = x.x, y = x.y} end
    return {x = x, y = y}
end
function cc.pAdd(a, b) return {x = a.x + b.x, y = a.y + b.y} end
function cc.pSub(a, b) return {x = a.x - b.x, y = a.y - b.y} end
function cc.pMul(a, f) return {x = a.x * f, y = a.y * f} end
function cc.pGetLength(a) return math.sqrt(a.x * a.x + a.y * a.y) end
function cc.pGetDistance(a, b) return cc.pGetLength(cc.pSub(a, b)) end
function cc.size(w, h) return {width = w, height = h} end
function cc.rect(x, y, w, h) return {x = x, y = y, width = w, height = h} end
function cc.rectGetMaxX(r) return r.x + r.width end
function cc.rectContainsPoint(r, p)
    return p.x >= r.x and p.x <= r.x + r.width and p.y >= r.y and p.y <= r.y + r.height
end
function cc.c3b(r, g, b) return {r = r, g = g, b = b} end
function cc.c4b(r, g, b, a) return {r = r, g = g, b = b, a = a} end
function cc.c4f(r, g, b, a) return {r = r, g = g, b = b, a = a} end
