-- Old global class names, each answering the engine's class table.
stockStartOrder[#stockStartOrder + 1] = "class"

local function oldClass(oldName, newClass)
    _G[oldName] = newClass
end

oldClass("CCNode", cc.Node)
oldClass("CCSprite", cc.Sprite)
oldClass("CCLayer", cc.Layer)
oldClass("CCLayerColor", cc.LayerColor)
oldClass("CCScene", cc.Scene)
oldClass("CCDirector", cc.Director)
oldClass("CCMenu", cc.Menu)
oldClass("CCMenuItemFont", cc.MenuItemFont)
oldClass("CCLabelTTF", cc.LabelTTF)
oldClass("CCProgressTimer", cc.ProgressTimer)
oldClass("CCTextureCache", cc.TextureCache)
oldClass("CCSpriteFrameCache", cc.SpriteFrameCache)
oldClass("CCFileUtils", cc.FileUtils)
oldClass("CCMoveBy", cc.MoveBy)
oldClass("CCSequence", cc.Sequence)
oldClass("CCCallFunc", cc.CallFunc)
oldClass("CCNodeGrid", cc.NodeGrid)
oldClass("CCLabelAtlas", cc.LabelAtlas)
oldClass("SimpleAudioEngine", cc.SimpleAudioEngine)
oldClass("CCTileMapAtlas", cc.TileMapAtlas)
