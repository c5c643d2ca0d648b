-- The demo battle: a setup built on the device, started through the battle functions, with the
-- script functions the battle presentation calls back (king skill texts, the loading layer, item
-- icons, the level-up effect, the effect filter). From the result panel the player goes back to
-- the title screen.
--
-- For unattended runs, TULSK_DEMO_AUTOPLAY names a folder: the title screen then starts the
-- battle by itself, the automatic mode is switched on as soon as the battle is ready, and when
-- the battle is over its setup and result messages are written there ("setup.bin",
-- "result.bin", each the message bytes) and the client quits a few seconds after the result
-- panel shows, leaving "autoplay.done" (it stays there when TULSK_DEMO_AUTOPLAY_KEEP is set, for screenshots).

local DemoBattle = {}

local FONT = "WenQuanYi Micro Hei"

-- The king skills of the demo: the HUD shows their names, descriptions and icons.
local KING_SKILLS = {
    [3001] = {name = "天雷", desc = "天雷重击一敌，无视护甲。", icon = 1},
    [3002] = {name = "回春", desc = "治疗我方全体。", icon = 2},
    [3003] = {name = "火雨", desc = "烈火落向所有敌人。", icon = 3},
}

function GetKingSkillInfoByID(id)
    return KING_SKILLS[id] or {name = "技能" .. tostring(id), desc = "", icon = 1}
end

-- Shown while the battle's armatures load.
function createLoadingLayer()
    local director = cc.Director:getInstance()
    local origin = director:getVisibleOrigin()
    local size = director:getVisibleSize()
    local cx, cy = origin.x + size.width / 2, origin.y + size.height / 2
    local layer = cc.LayerColor:create(cc.c4b(18, 24, 40, 255))
    local title = cc.Label:createWithSystemFont("战斗即将开始", FONT, 48)
    title:setTextColor(cc.c4b(255, 214, 96, 255))
    title:enableOutline(cc.c4b(40, 20, 0, 255), 3)
    title:setPosition(cx, cy + 60)
    layer:addChild(title)
    local frame = cc.Sprite:create("title/bar_bg.png")
    if frame then
        frame:setPosition(cx, cy - 40)
        layer:addChild(frame)
        local fill = cc.Sprite:create("title/bar_fill.png")
        if fill then
            fill:setPosition(cx, cy - 40)
            layer:addChild(fill)
        end
    end
    local tip = cc.Label:createWithSystemFont("载入兵马中……", FONT, 24)
    tip:setPosition(cx, cy - 90)
    layer:addChild(tip)
    return layer
end

-- Reward types of the demo: 1 gold, 2 a scroll.
local ITEM_NAMES = {[1] = "金币", [2] = "卷轴"}
local ITEM_COLOURS = {[1] = cc.c3b(255, 214, 96), [2] = cc.c3b(150, 200, 255)}
-- The side of an item's square where it has no picture of its own.
local ICON_SIZE = 80

-- An item's icon, centred on its node's position: the picture (or a coloured square), its count
-- in the lower right corner when one is given, and its name just under it.
function createIcon(itemType, id, value, showName, asButton)
    local image = "icon/" .. tostring(id) .. ".png"
    local hasImage = cc.FileUtils:getInstance():isFileExist(image)
    local node
    if asButton then
        node = hasImage and ccui.Button:create(image, image) or ccui.Button:create()
    else
        node = hasImage and cc.Sprite:create(image) or cc.Node:create()
    end
    -- A sprite's or button's children are placed from its lower left corner, a bare node's from
    -- its centre.
    local size = node:getContentSize()
    local cx, cy = size.width / 2, size.height / 2
    local half = hasImage and math.max(size.width, size.height) / 2 or ICON_SIZE / 2
    local colour = ITEM_COLOURS[itemType] or cc.c3b(220, 220, 220)
    if not hasImage then
        local square = cc.LayerColor:create(cc.c4b(60, 60, 70, 255), ICON_SIZE, ICON_SIZE)
        square:setPosition(cx - half, cy - half)
        node:addChild(square, -1)
        local mark = cc.LayerColor:create(cc.c4b(colour.r, colour.g, colour.b, 255), ICON_SIZE - 20, ICON_SIZE - 20)
        mark:setPosition(cx - half + 10, cy - half + 10)
        node:addChild(mark, -1)
    end
    if value and value > 0 then
        local count = cc.Label:createWithTTF(tostring(value), "fonts/debussy.ttf", 22)
        count:enableOutline(cc.c4b(0, 0, 0, 255), 2)
        count:setAnchorPoint(cc.p(1, 0))
        count:setPosition(cx + half - 4, cy - half + 2)
        node:addChild(count, 2)
    end
    if showName then
        local name = cc.Label:createWithSystemFont(ITEM_NAMES[itemType] or "物品", FONT, 20)
        name:setTextColor(cc.c4b(colour.r, colour.g, colour.b, 255))
        name:enableOutline(cc.c4b(0, 0, 0, 255), 2)
        name:setAnchorPoint(cc.p(0.5, 1))
        name:setPosition(cx, cy - half - 4)
        node:addChild(name, 2)
    end
    return node
end

function create_battlefield_result_player_levelup_effect_layer()
    local text = cc.Label:createWithSystemFont("等级提升！", FONT, 40)
    text:setTextColor(cc.c4b(255, 230, 120, 255))
    text:enableOutline(cc.c4b(80, 30, 0, 255), 3)
    text:setScale(0.3)
    text:runAction(cc.EaseBackOut:create(cc.ScaleTo:create(0.4, 1)))
    return text
end

function battlefield_effect_filter(name)
    return true
end

local function unit(force, pos, look, property)
    return {force = force, pos = pos, appearance = look, property = property}
end

-- The bytes of a battle message (a byte block: a 32-bit length, then the bytes).
local function messageBytes(block)
    local ffi = require("ffi")
    local p = ffi.cast("const char*", block)
    local length = ffi.cast("const int32_t*", p)[0]
    return ffi.string(p + 4, length)
end

-- The wire form of the setup message, as far as giving the kings their looks needs it: varints,
-- and fields of a message walked one by one.
local function varint(n)
    local out = {}
    repeat
        local low = n % 128
        n = (n - low) / 128
        out[#out + 1] = string.char(n > 0 and low + 128 or low)
    until n == 0
    return table.concat(out)
end

local function readVarint(bytes, at)
    local n, scale = 0, 1
    while true do
        local b = bytes:byte(at)
        if not b then error("demo battle: a setup message cut inside a number") end
        at = at + 1
        n = n + (b % 128) * scale
        if b < 128 then return n, at end
        scale = scale * 128
    end
end

-- Calls visit(number, wire type, the whole field's bytes, the payload of a length-delimited field).
local function eachField(bytes, visit)
    local at = 1
    while at <= #bytes do
        local start = at
        local key, skipped
        key, at = readVarint(bytes, at)
        local number, wire = math.floor(key / 8), key % 8
        local payload
        if wire == 0 then
            skipped, at = readVarint(bytes, at)
        elseif wire == 1 then
            at = at + 8
        elseif wire == 5 then
            at = at + 4
        elseif wire == 2 then
            local length
            length, at = readVarint(bytes, at)
            payload = bytes:sub(at, at + length - 1)
            at = at + length
        else
            error("demo battle: a setup message field of unknown kind")
        end
        visit(number, wire, bytes:sub(start, at - 1), payload)
    end
end

local function lengthDelimited(number, payload)
    return varint(number * 8 + 2) .. varint(#payload) .. payload
end

-- The message's king record: field 9; its looks, one per side: field 2; a look's body: field 2.
local KING_FIELD, KING_LOOK_FIELD, LOOK_BODY_FIELD = 9, 2, 2

-- The setup message with the given body ids as the looks of the kings of side 0 and side 1,
-- as a game server's setup carries them (built setups leave the kings without a look).
local function withKingBodies(message, bodies)
    local looks = {}
    for i, body in ipairs(bodies) do
        looks[i] = lengthDelimited(KING_LOOK_FIELD, varint(LOOK_BODY_FIELD * 8) .. varint(body))
    end
    local out, found = {}, false
    eachField(message, function(number, wire, field, payload)
        if number == KING_FIELD and wire == 2 then
            found = true
            local king = {}
            eachField(payload, function(n, _, kingField)
                if n ~= KING_LOOK_FIELD then king[#king + 1] = kingField end
            end)
            for _, look in ipairs(looks) do king[#king + 1] = look end
            out[#out + 1] = lengthDelimited(KING_FIELD, table.concat(king))
        else
            out[#out + 1] = field
        end
    end)
    if not found then out[#out + 1] = lengthDelimited(KING_FIELD, table.concat(looks)) end
    return table.concat(out)
end

-- The demo's kings: a golden one for the player's side, a dark one for the other.
local KING_BODIES = {105901, 105902}

-- The message's battle seed: field 3, a number.
local SEED_FIELD = 3

-- The setup message with the battle's random generator seeded by seed.
local function withSeed(message, seed)
    local out = {varint(SEED_FIELD * 8) .. varint(seed)}
    eachField(message, function(number, wire, field)
        if number ~= SEED_FIELD then out[#out + 1] = field end
    end)
    return table.concat(out)
end

-- Two sides of several looks: swordsmen, archers, a spearman and a rider against a band led by
-- an ogre, with a shaman at its back whose chants keep healing the band. The player's side is
-- force 0. Alone it loses; the king skills turn the battle when the thunderbolt strikes the shaman
-- first: its ward (a defense beyond any attack) keeps every other blow off it, and the
-- thunderbolt's damage goes through armour.
local function unitsSetup()
    return createBattleData({title = "演示之战", king_skills = {3001, 3002, 3003}},
        unit(0, 1, {body_id = 101001, weapon_id = 301, weapon_type = "dao", quality = 4},
             {name = "赵刀", level = 10, health = 5200, attack = 260, field_of_view = 100, skill = 21, defense = 40}),
        unit(0, 3, {body_id = 101004, weapon_id = 322, weapon_type = "qiang", mounts_id = 201001, mounts_type = "ma", quality = 5},
             {name = "马骑", level = 12, health = 6000, attack = 300, field_of_view = 140, move_speed = 260, skill = 23, defense = 50}),
        unit(0, 0, {body_id = 101002, weapon_id = 311, weapon_type = "gong", quality = 3},
             {name = "钱弓", level = 9, health = 3200, attack = 240, field_of_view = 420, skill_normal = 11, skill = 22}),
        unit(0, 4, {body_id = 101003, weapon_id = 321, weapon_type = "qiang", quality = 3},
             {name = "孙枪", level = 9, health = 4300, attack = 230, field_of_view = 130, skill = 23, defense = 30}),
        unit(1, 2, {body_id = 106001},
             {name = "山魈", level = 14, health = 11000, attack = 320, field_of_view = 150, skill = 21, defense = 60}),
        unit(1, 1, {body_id = 101005, quality = 2},
             {name = "乡勇甲", level = 7, health = 3600, attack = 200, field_of_view = 100, defense = 20}),
        unit(1, 3, {body_id = 101001, weapon_id = 302, weapon_type = "dao", quality = 3},
             {name = "李刀", level = 8, health = 4400, attack = 230, field_of_view = 100, skill = 21, defense = 30}),
        unit(1, 0, {body_id = 101002, weapon_id = 311, weapon_type = "gong", quality = 3},
             {name = "周弓", level = 8, health = 3000, attack = 240, field_of_view = 420, skill_normal = 11, skill = 22}),
        unit(1, 4, {body_id = 101003, quality = 4},
             {name = "巫医", level = 10, health = 500, attack = 60, field_of_view = 520, move_speed = 120, skill_normal = 24, defense = 20000000}))
end

-- The setup message (its bytes, as startBattle takes them): the units above under the two kings.
-- A seed gives the battle's random generator that seed (else the clock's second seeds it).
function DemoBattle.setup(seed)
    local message = withKingBodies(messageBytes(unitsSetup()), KING_BODIES)
    if seed then message = withSeed(message, seed) end
    return message
end

-- The frame effects the demo's battles show: the blows, the units' specials, the king skills and
-- the shaman's chant. They go into the sprite-frame cache before a battle, so the battle finds
-- every frame there (a frame asked for before it is cached is logged as missing).
local EFFECTS = {"hit", "effect_0200_10", "effect_0201_10", "effect_0202_10", "effect_3001_00",
                 "effect_3002_00", "effect_3003_00"}
local EFFECT_FRAMES = 11

function DemoBattle.preloadEffects()
    local frames = cc.SpriteFrameCache:getInstance()
    local textures = cc.Director:getInstance():getTextureCache()
    local files = cc.FileUtils:getInstance()
    for _, name in ipairs(EFFECTS) do
        for i = 0, EFFECT_FRAMES - 1 do
            local file = string.format("battlefield/effect/%s/%03d.png", name, i)
            local texture = files:isFileExist(file) and textures:addImage(file)
            if texture then
                local size = texture:getContentSize()
                frames:addSpriteFrame(cc.SpriteFrame:createWithTexture(texture, cc.rect(0, 0, size.width, size.height)), file)
            end
        end
    end
end

-- The rewards the result panel lists after a won battle.
local REWARDS = {{type = 1, id = 1, value = 1200}, {type = 2, id = 2, value = 3}}

local function autoplayFolder()
    local folder = os.getenv("TULSK_DEMO_AUTOPLAY")
    if folder and folder ~= "" then return folder end
    return nil
end
DemoBattle.autoplay = autoplayFolder() ~= nil

local function writeFile(path, bytes)
    local f = io.open(path, "wb")
    if f then
        f:write(bytes)
        f:close()
    end
end

-- Presses the HUD's automatic-mode button as a player would: its handler asks the scripts
-- ("auto"), which agree.
local function pressAutoButton(node)
    for _, child in ipairs(node:getChildren()) do
        if tolua.type(child) == "cc.MenuItemImage" then
            for _, grandchild in ipairs(child:getChildren()) do
                if tolua.type(grandchild) == "cc.Label" and grandchild:getString() == "自动" then
                    child:activate()
                    return true
                end
            end
        end
        if pressAutoButton(child) then return true end
    end
    return false
end

-- Starts the battle; nil when the client offers no battle functions.
function DemoBattle.start()
    if not startBattle then return nil end
    DemoBattle.preloadEffects()
    local setup = DemoBattle.setup()
    local layer
    layer = startBattle(setup, function(message, a, b)
        print("demo battle: " .. message)
        if message == "ready" then
            if DemoBattle.autoplay then pressAutoButton(layer) end
        elseif message == "auto" then
            return true
        elseif message == "finished" then
            local won = a == 1
            print("demo battle: winner " .. tostring(a))
            local folder = autoplayFolder()
            if folder then
                writeFile(folder .. "/setup.bin", setup)
                writeFile(folder .. "/result.bin", messageBytes(b))
            end
            showBattlefieldResult(won, won and REWARDS or {})
            local keep = os.getenv("TULSK_DEMO_AUTOPLAY_KEEP")
            if folder and not (keep and keep ~= "") then
                layer:runAction(cc.Sequence:create(cc.DelayTime:create(3.0), cc.CallFunc:create(function()
                    print("demo battle: autoplay done")
                    writeFile(folder .. "/autoplay.done", "done\n")
                    cc.Director:getInstance():endToLua()
                end)))
            end
        end
    end)
    setBattlefieldAutoSkill(layer)
    DemoBattle.layer = layer
    return layer
end

-- The skill viewer: a fixed boss against five attackers, for watching skills.
function DemoBattle.startViewer()
    if not startTest then return false end
    DemoBattle.preloadEffects()
    startTest()
    return true
end

return DemoBattle
