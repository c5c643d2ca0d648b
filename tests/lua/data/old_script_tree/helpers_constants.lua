-- Constant tables assigned into the engine's modules, as the trees' constant files do.
cc.TEXT_ALIGNMENT_CENTER = 0x1
cc.KEYBOARD_RETURNTYPE_DONE = 1
cc.WEBSOCKET_OPEN = 0

ccui = ccui or {}
ccui.BrightStyle = {none = -1, normal = 0, highlight = 1}
ccui.TouchEventType = {began = 0, moved = 1, ended = 2, canceled = 3}
ccui.LayoutType = {ABSOLUTE = 0, VERTICAL = 1, HORIZONTAL = 2, RELATIVE = 3}

ccs = ccs or {}
ccs.MovementEventType = {start = 0, complete = 1, loopComplete = 2}
