-- Old global names of engine constants, as a script tree written for the 3.x engines carries them.
-- The engine runs this file at start, before any other script.
stockStartOrder = stockStartOrder or {}
stockStartOrder[#stockStartOrder + 1] = "enum"

local function oldConstant(name, value)
    rawset(_G, name, value)
end

oldConstant("kCCTextAlignmentLeft", cc.TEXT_ALIGNMENT_LEFT)
oldConstant("kCCTextAlignmentCenter", cc.TEXT_ALIGNMENT_CENTER)
oldConstant("kCCVerticalTextAlignmentTop", cc.VERTICAL_TEXT_ALIGNMENT_TOP)
oldConstant("kCCRepeatForever", cc.REPEAT_FOREVER)
oldConstant("kCCTouchesOneByOne", cc.TOUCHES_ONE_BY_ONE)
oldConstant("kCCProgressTimerTypeBar", cc.PROGRESS_TIMER_TYPE_BAR)
oldConstant("kCCMenuHandlerPriority", -128)
