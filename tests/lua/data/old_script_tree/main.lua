-- A screen written the way 3.x script trees are: helper files loaded, the old names of the stock
-- compatibility scripts used, a class made over a native layer, and a few wrong calls that the
-- engine logs while the script goes on.
require "helpers_geometry"
require "helpers_constants"
require "helpers_classes"
require "helpers_bits"

tree = {steps = {}}
local function step(name) tree.steps[#tree.steps + 1] = name end

local director = CCDirector:sharedDirector()
local scene = director:getRunningScene()

local TitleLayer = class("TitleLayer", function() return cc.Layer:create() end)

function TitleLayer:ctor(title)
    self.title = title
    self.hits = 0
    local label = cc.LabelTTF:create(title, "Arial", 20)
    label:setPosition(ccp(100, 120))
    self:addChild(label)
    local ball = CCSprite:create()
    ball:setTextureRect(CCRectMake(0, 0, 40, 40))
    ball:setColor(ccc3(255, 0, 0))
    ball:setPosition(ccp(100, 60))
    ball:setFlipX(true)
    self:addChild(ball)
    self.ball = ball
end

function TitleLayer:onHit()
    self.hits = self.hits + 1
end

local layer = TitleLayer.new("Old tree")
scene:addChild(layer)
step("layer")

-- Wrong calls: each is logged, does nothing, and the script goes on.
layer:setPosition("left", 0)
layer.ball:setScale()
layer:addChild(nil)
tree.noAction = cc.MoveBy:create(1)
layer.ball:draw()
step("wrong calls")

-- nil where the engine takes no object.
local grid = cc.NodeGrid:create()
layer:addChild(grid)
grid:setGrid(nil)
grid:setTarget(nil)
local plain = cc.Sprite:create()
plain:setTexture(nil)
tree.whiteTexture = plain:getTexture() ~= nil
step("nil")

schedule(layer, function() layer:onHit() end, 0.05)
performWithDelay(layer, function() treeDone = true end, 0.3)
layer:runAction(CCSequence:create(CCMoveBy:create(0.1, ccp(5, 0)), CCCallFunc:create(function() step("moved") end)))

tree.bits = bit._and(0x0f, 0x3c) .. " " .. tostring(bit.hasFlag(6, 2)) .. " " .. bit._rshift(256, 4)
tree.length = cc.pGetLength(cc.pSub(ccp(3, 4), ccp(0, 0)))
tree.inside = cc.rectContainsPoint(layer.ball:boundingBox(), ccp(100, 60))
tree.flipped = layer.ball:isFlippedX() and not layer.ball:isFlipY()
tree.constants = kCCTextAlignmentCenter .. " " .. ccui.TouchEventType.ended .. " " .. ccs.MovementEventType.complete
tree.kind = layer.class.__cname .. " " .. tolua.type(layer)
-- Casts, null checks and peer tables, as helper files use them.
layer.ball:setTag(7)
tree.cast = tolua.type(tolua.cast(layer:getChildByTag(7), "cc.Sprite"))
tree.isnull = tostring(tolua.isnull(layer)) .. " " .. tostring(tolua.isnull(nil))
local peerNode = cc.Node:create()
local Mixin = {greet = function(self) return "hi " .. self:getTag() end}
if not tolua.getpeer(peerNode) then tolua.setpeer(peerNode, Mixin) end
peerNode:setTag(3)
tree.peer = peerNode:greet()
step("helpers")
