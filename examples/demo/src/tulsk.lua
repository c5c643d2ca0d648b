-- The demo's main script: shows the title screen, made through the engine's Lua bindings.

-- The title screen's art and sounds live under "res" (the client adds it as well; twice does no harm).
cc.FileUtils:getInstance():addSearchPath("res")

local Title = require("src.title")

local director = cc.Director:getInstance()
local scene = Title.create()

print("tulsk demo: main script running")
if director:getRunningScene() then
    director:replaceScene(scene)
else
    director:runWithScene(scene)
end
