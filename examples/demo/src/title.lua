-- The demo's title screen: a title that springs in and breathes, a menu of buttons that slide in
-- with easing and give a click sound, a loading bar, and glows where the screen is touched.

local Title = {}

local FONT = "WenQuanYi Micro Hei"
local CLICK = "sound/click.wav"

-- A button of the menu: the button images with a centred caption; it dips when pressed.
local function makeButton(caption, onTap)
    local normal = cc.Sprite:create("title/button.png")
    local pressed = cc.Sprite:create("title/button_pressed.png")
    local item = cc.MenuItemSprite:create(normal, pressed)
    local size = item:getContentSize()
    local text = cc.Label:createWithSystemFont(caption, FONT, 28)
    text:setTextColor(cc.c4b(255, 240, 200, 255))
    text:enableOutline(cc.c4b(20, 20, 40, 255), 2)
    text:setPosition(size.width / 2, size.height / 2)
    item:addChild(text)
    item.caption = text
    item:registerScriptTapHandler(function(tag, sender)
        cc.SimpleAudioEngine:getInstance():playEffect(CLICK)
        sender:stopActionByTag(7)
        local dip = cc.Sequence:create(
            cc.EaseOut:create(cc.ScaleTo:create(0.08, 0.92), 2),
            cc.EaseBackOut:create(cc.ScaleTo:create(0.25, 1)),
            cc.CallFunc:create(function() onTap(sender) end))
        dip:setTag(7)
        sender:runAction(dip)
    end)
    return item
end

-- The loading bar: a frame with a bar that fills by a progress action, and its percentage.
local function makeLoadingBar(parent, x, y, onFull)
    local frame = cc.Sprite:create("title/bar_bg.png")
    frame:setPosition(x, y)
    parent:addChild(frame)
    local bar = cc.ProgressTimer:create(cc.Sprite:create("title/bar_fill.png"))
    bar:setType(cc.PROGRESS_TIMER_TYPE_BAR)
    bar:setMidpoint(cc.p(0, 0.5))
    bar:setBarChangeRate(cc.p(1, 0))
    bar:setPosition(x, y)
    parent:addChild(bar)
    local text = cc.Label:createWithSystemFont("载入中 0%", FONT, 22)
    text:setPosition(x, y - 32)
    parent:addChild(text)
    bar:runAction(cc.Sequence:create(
        cc.DelayTime:create(0.3),
        cc.EaseSineInOut:create(cc.ProgressTo:create(2.2, 100)),
        cc.CallFunc:create(function()
            text:setString("准备就绪")
            onFull()
        end)))
    bar:scheduleUpdateWithPriorityLua(function()
        local percent = math.floor(bar:getPercentage() + 0.5)
        if percent < 100 then
            text:setString(string.format("载入中 %d%%", percent))
        end
    end, 0)
    return bar
end

-- Glows where the player touches, fading as they grow.
local function makeTouchListener(layer)
    local listener = cc.EventListenerTouchOneByOne:create()
    listener:registerScriptHandler(function(touch)
        local glow = cc.Sprite:create("loading/glow.png")
        glow:setPosition(layer:convertToNodeSpace(touch:getLocation()))
        glow:setScale(0.5)
        layer:addChild(glow, 10)
        glow:runAction(cc.Sequence:create(
            cc.Spawn:create(cc.EaseExponentialOut:create(cc.ScaleTo:create(0.5, 3)), cc.FadeOut:create(0.5)),
            cc.RemoveSelf:create()))
        return false -- the menu below still gets the touch
    end, cc.Handler.EVENT_TOUCH_BEGAN)
    return listener
end

-- The glows follow the screen's visits: the title is left for every battle and comes back after
-- it. A fixed-priority listener (ahead of the scene's own) outlives the scene unless removed, and a
-- removed one is gone for good, so every visit adds a new one and every exit removes it.
local function listenForTouches(layer)
    local listener
    layer:registerScriptHandler(function(event)
        if event == "enter" and not listener then
            listener = makeTouchListener(layer)
            layer:getEventDispatcher():addEventListenerWithFixedPriority(listener, -1)
        elseif event == "exit" and listener then
            layer:getEventDispatcher():removeEventListener(listener)
            listener = nil
        end
    end)
end

function Title.create()
    local director = cc.Director:getInstance()
    local origin = director:getVisibleOrigin()
    local size = director:getVisibleSize()
    local cx = origin.x + size.width / 2
    local top = origin.y + size.height

    local scene = cc.Scene:create()
    scene:addChild(cc.LayerColor:create(cc.c4b(24, 36, 58, 255)))
    local band = cc.LayerColor:create(cc.c4b(40, 58, 92, 255), size.width, 205)
    band:setPosition(origin.x, top - 255)
    scene:addChild(band)

    local title = cc.Label:createWithSystemFont("Tulsk", FONT, 72)
    title:setTextColor(cc.c4b(255, 214, 96, 255))
    title:enableOutline(cc.c4b(40, 20, 0, 255), 3)
    title:setPosition(cx, top - 90)
    title:setScale(0.2)
    scene:addChild(title, 1)
    title:runAction(cc.Sequence:create(
        cc.EaseElasticOut:create(cc.ScaleTo:create(1.0, 1), 0.4),
        cc.CallFunc:create(function()
            title:runAction(cc.RepeatForever:create(cc.Sequence:create(
                cc.EaseSineInOut:create(cc.ScaleTo:create(1.2, 1.05)),
                cc.EaseSineInOut:create(cc.ScaleTo:create(1.2, 1.0)))))
        end)))

    local subtitle = cc.Label:createWithSystemFont("演示场景", FONT, 30)
    subtitle:setPosition(cx, top - 150)
    subtitle:setOpacity(0)
    scene:addChild(subtitle, 1)
    subtitle:runAction(cc.Sequence:create(cc.DelayTime:create(0.4), cc.FadeIn:create(0.6)))

    -- What the battle asks of the player.
    local hint = cc.Label:createWithSystemFont(
        "敌方巫医护体，只有天雷能破；他不停为同伴疗伤，不用君主技能必败。\n先用天雷击倒巫医，再以火雨、回春相助，方能取胜。",
        FONT, 20, cc.size(0, 0), cc.TEXT_ALIGNMENT_CENTER)
    hint:setTextColor(cc.c4b(255, 236, 190, 255))
    hint:enableOutline(cc.c4b(20, 20, 40, 255), 2)
    hint:setPosition(cx, top - 207)
    hint:setOpacity(0)
    scene:addChild(hint, 1)
    hint:runAction(cc.Sequence:create(cc.DelayTime:create(0.8), cc.FadeIn:create(0.6)))

    local notice = cc.Label:createWithSystemFont("", FONT, 22)
    notice:setTextColor(cc.c4b(200, 210, 230, 255))
    notice:setPosition(cx, origin.y + 30)
    scene:addChild(notice, 1)
    local function tell(text)
        notice:setString(text)
        notice:stopAllActions()
        notice:setOpacity(255)
        notice:runAction(cc.Sequence:create(cc.DelayTime:create(1.5), cc.FadeOut:create(0.5)))
    end

    -- The demo battle module, or nil when the demo tree has none.
    local function demoBattle()
        local ok, battle = pcall(require, "src.demo_battle")
        if ok and type(battle) == "table" and battle.start then return battle end
        return nil
    end

    local soundOn = true
    local buttons = {
        makeButton("开始战斗", function()
            -- The demo battle, when the demo tree and the client have one, starts from here.
            if not (demoBattle() and demoBattle().start()) then
                tell("战斗演示尚未加入")
            end
        end),
        makeButton("音效：开", function(sender)
            soundOn = not soundOn
            local audio = cc.SimpleAudioEngine:getInstance()
            audio:setEffectsVolume(soundOn and 1 or 0)
            sender.caption:setString(soundOn and "音效：开" or "音效：关")
        end),
        makeButton("退出", function()
            director:endToLua()
        end),
    }
    local menu = cc.Menu:create(buttons)
    menu:setPosition(cx, top - 392)
    menu:alignItemsVerticallyWithPadding(14)
    menu:setEnabled(false)
    scene:addChild(menu, 2)
    -- The buttons slide in from the left one after another.
    for i, item in ipairs(buttons) do
        local x, y = item:getPosition()
        item:setPosition(x - size.width, y)
        item:runAction(cc.Sequence:create(
            cc.DelayTime:create(0.15 * i),
            cc.EaseBackOut:create(cc.MoveTo:create(0.6, cc.p(x, y)))))
    end

    -- The skill viewer, a tool for watching skills, sits apart in the bottom-right corner.
    local viewerItem = cc.MenuItemLabel:create(cc.Label:createWithSystemFont("技能查看", FONT, 24))
    viewerItem:registerScriptTapHandler(function()
        cc.SimpleAudioEngine:getInstance():playEffect(CLICK)
        if not (demoBattle() and demoBattle().startViewer()) then
            tell("技能查看尚未加入")
        end
    end)
    local viewerMenu = cc.Menu:create(viewerItem)
    viewerMenu:setPosition(origin.x + size.width - 90, origin.y + 30)
    viewerMenu:setEnabled(false)
    local corner = cc.Node:create()
    corner:addChild(viewerMenu)
    scene:addChild(corner, 2)

    makeLoadingBar(scene, cx, origin.y + 105, function()
        menu:setEnabled(true)
        viewerMenu:setEnabled(true)
        tell("轻触按钮开始")
        -- Unattended runs start the battle by themselves.
        local autoplay = os.getenv("TULSK_DEMO_AUTOPLAY")
        if autoplay and autoplay ~= "" and demoBattle() then
            scene:runAction(cc.Sequence:create(cc.DelayTime:create(0.5), cc.CallFunc:create(function()
                demoBattle().start()
            end)))
        end
    end)
    listenForTouches(scene)
    cc.SimpleAudioEngine:getInstance():preloadEffect(CLICK)
    return scene
end

return Title
