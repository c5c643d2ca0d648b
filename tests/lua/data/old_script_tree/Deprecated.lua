-- Old functions on the old and new class tables (set with rawset, as such files do) and old global
-- helpers. An error in this file must not stop the engine: the last statement is a wrong call.
stockStartOrder[#stockStartOrder + 1] = "functions"

local function deprecatedTip(old, new)
    print("\n********** \n" .. old .. " was deprecated please use " .. new .. " instead.\n**********")
end

rawset(CCDirector, "sharedDirector", function()
    deprecatedTip("CCDirector:sharedDirector", "cc.Director:getInstance")
    return cc.Director:getInstance()
end)
rawset(CCNode, "boundingBox", function(self) return self:getBoundingBox() end)
rawset(CCNode, "numberOfRunningActions", function(self) return self:getNumberOfRunningActions() end)
rawset(CCSprite, "setFlipX", function(self, flag) return self:setFlippedX(flag) end)
rawset(CCSprite, "isFlipY", function(self) return self:isFlippedY() end)
rawset(CCLayer, "setKeypadEnabled", function(self, enabled) return self:setKeyboardEnabled(enabled) end)
rawset(CCMenu, "createWithItem", function(self, ...) return self:create(...) end)
rawset(CCProgressTimer, "setReverseProgress", function(self, ...) return self:setReverseDirection(...) end)
rawset(CCFileUtils, "sharedFileUtils", function() return cc.FileUtils:getInstance() end)
rawset(CCSpriteFrameCache, "sharedSpriteFrameCache", function() return cc.SpriteFrameCache:getInstance() end)
rawset(cc.TextureCache, "dumpCachedTextureInfo", function(self) return print(self:getCachedTextureInfo()) end)

rawset(_G, "ccp", function(x, y) return cc.p(x, y) end)
rawset(_G, "ccc3", function(r, g, b) return cc.c3b(r, g, b) end)
rawset(_G, "CCSizeMake", function(w, h) return cc.size(w, h) end)
rawset(_G, "CCRectMake", function(x, y, w, h) return cc.rect(x, y, w, h) end)
rawset(_G, "ccc4FFromccc3B", function(c) return cc.c4f(c.r / 255, c.g / 255, c.b / 255, 1) end)
rawset(_G, "ccDrawLine", function(a, b) return cc.DrawPrimitives.drawLine(a, b) end)

rawset(CCTileMapAtlas, "tileAt", function(self, pos) return self:getTileAt(pos) end)
rawset(CCLabelAtlas, "create", function(self, ...) return self:_create(...) end)
rawset(SimpleAudioEngine, "sharedEngine", function() return cc.SimpleAudioEngine:getInstance() end)
rawset(SimpleAudioEngine, "playBackgroundMusic", function(self, ...) return self:playMusic(...) end)

stockDeprecatedRanWhole = true
