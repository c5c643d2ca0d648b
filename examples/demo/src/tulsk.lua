-- The demo's main script: one scene with a title label, made through the engine's Lua bindings.

local director = cc.Director:getInstance()
local origin = director:getVisibleOrigin()
local size = director:getVisibleSize()

local scene = cc.Scene:create()

local background = cc.LayerColor:create({r = 24, g = 36, b = 58, a = 255})
scene:addChild(background)

local title = cc.Label:createWithSystemFont("Tulsk", "WenQuanYi Micro Hei", 64)
title:setTextColor({r = 255, g = 214, b = 96, a = 255})
title:enableOutline({r = 40, g = 20, b = 0, a = 255}, 3)
title:setPosition(origin.x + size.width / 2, origin.y + size.height / 2 + 40)
scene:addChild(title)

local subtitle = cc.Label:createWithSystemFont("演示场景", "WenQuanYi Micro Hei", 32)
subtitle:setPosition(origin.x + size.width / 2, origin.y + size.height / 2 - 40)
scene:addChild(subtitle)

-- A slow pulse of the title, driven by a per-frame script function.
local elapsed = 0
scene:scheduleUpdateWithPriorityLua(function(dt)
    elapsed = elapsed + dt
    title:setScale(1 + 0.05 * math.sin(elapsed * 3))
end, 0)

print("tulsk demo: main script running")
if director:getRunningScene() then
    director:replaceScene(scene)
else
    director:runWithScene(scene)
end
