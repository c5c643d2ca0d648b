#pragma once
#include <functional>

#include "renderer/CCRenderCommand.h"

namespace cocos2d {

// Runs `func` at its place in the frame, after every earlier batch has been drawn.
class CustomCommand : public RenderCommand {
public:
    CustomCommand() { _type = Type::CUSTOM_COMMAND; }
    void init(float globalOrder) { _globalOrder = globalOrder; }
    void execute() { if (func) func(); }

    std::function<void()> func;
};

} // namespace cocos2d
