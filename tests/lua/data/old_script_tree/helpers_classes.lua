-- class(), schedule() and performWithDelay() as a 3.x tree's helper file writes them: a class made
-- over a native creator copies its fields onto the native object.
function class(classname, super)
    local cls
    if type(super) == "function" or (type(super) == "table" and super.__ctype == 1) then
        cls = {}
        if type(super) == "table" then
            for k, v in pairs(super) do cls[k] = v end
            cls.__create = super.__create
            cls.super = super
        else
            cls.__create = super
        end
        cls.ctor = function() end
        cls.__cname = classname
        cls.__ctype = 1
        function cls.new(...)
            local instance = cls.__create(...)
            for k, v in pairs(cls) do instance[k] = v end
            instance.class = cls
            instance:ctor(...)
            return instance
        end
    else
        cls = {ctor = function() end, __cname = classname, __ctype = 2}
        if super then setmetatable(cls, {__index = super}) cls.super = super end
        cls.__index = cls
        function cls.new(...)
            local instance = setmetatable({}, cls)
            instance.class = cls
            instance:ctor(...)
            return instance
        end
    end
    return cls
end

function schedule(node, callback, delay)
    local action = cc.RepeatForever:create(cc.Sequence:create(cc.DelayTime:create(delay), cc.CallFunc:create(callback)))
    node:runAction(action)
    return action
end

function performWithDelay(node, callback, delay)
    local sequence = cc.Sequence:create(cc.DelayTime:create(delay), cc.CallFunc:create(callback))
    node:runAction(sequence)
    return sequence
end
