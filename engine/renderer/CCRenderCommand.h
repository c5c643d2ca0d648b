#pragma once

namespace cocos2d {

// One unit of drawing work, queued by a node's draw() and executed by Renderer::render().
class RenderCommand {
public:
    enum class Type {
        UNKNOWN_COMMAND,
        QUAD_COMMAND,
        CUSTOM_COMMAND,
        BATCH_COMMAND,
        GROUP_COMMAND,
    };

    float getGlobalOrder() const { return _globalOrder; }
    Type getType() const { return _type; }
    bool isTransparent() const { return _isTransparent; }
    void setTransparent(bool isTransparent) { _isTransparent = isTransparent; }

protected:
    RenderCommand() : _type(Type::UNKNOWN_COMMAND), _globalOrder(0), _isTransparent(true) {}
    virtual ~RenderCommand() {}

    Type _type;
    float _globalOrder;
    bool _isTransparent;
};

} // namespace cocos2d
