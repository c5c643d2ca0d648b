#pragma once
// A widget container: a background colour (solid or gradient) and image (plain or nine-slice),
// clipping of its children to its rectangle (by the stencil buffer, exact for a rotated layout, or
// by the scissor box around it), and absolute, vertical, horizontal or relative
// placement of its child widgets.
#include "renderer/CCCustomCommand.h"
#include "ui/UIWidget.h"

namespace cocos2d {

class DrawNode;
class GroupCommand;
class LayerColor;

namespace ui {

class LayoutStencil;

class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };
    enum class ClippingType { STENCIL, SCISSOR };
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };

    Layout();
    virtual ~Layout();
    static Layout* create();

    void setBackGroundImage(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return _backGroundImageCapInsets; }
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _cColor; }
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    const Color3B& getBackGroundStartColor() const { return _gStartColor; }
    const Color3B& getBackGroundEndColor() const { return _gEndColor; }
    void setBackGroundColorOpacity(GLubyte opacity);
    GLubyte getBackGroundColorOpacity() const { return _cOpacity; }
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return _alongVector; }
    void setBackGroundImageColor(const Color3B& color);
    void setBackGroundImageOpacity(GLubyte opacity);
    const Color3B& getBackGroundImageColor() const { return _backGroundImageColor; }
    GLubyte getBackGroundImageOpacity() const { return _backGroundImageOpacity; }
    void removeBackGroundImage();
    const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }
    Node* getBackGroundImage() const { return _backGroundImage; }

    virtual void setClippingEnabled(bool enabled);
    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return _clippingType; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    // The clipping rectangle in world space: this layout's rectangle within its clipping ancestors'.
    const Rect& getClippingRect();

    std::string getDescription() const override { return "Layout"; }

    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return _layoutType; }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Focus moving out of the last child (or before the first) of a linear layout wraps around.
    void setLoopFocus(bool loop) { _loopFocus = loop; }
    bool isLoopFocus() const { return _loopFocus; }
    // Focus given to this layout goes on to one of its children.
    void setPassFocusToChild(bool pass) { _passFocusToChild = pass; }
    bool isPassFocusToChild() const { return _passFocusToChild; }
    // From a widget inside this layout (or from the layout itself): a vertical layout moves up and
    // down through its children, a horizontal one left and right, an absolute or relative one to
    // the nearest child in the direction; what leaves the layout is passed to the enclosing one.
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    // Lays the children out again before the next drawing.
    void requestDoLayout() { _doLayoutDirty = true; }
    void forceDoLayout();

    bool init() override;

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    virtual void doLayout();
    void supplyTheLayoutParameterLackToChild(Widget* child);
    void addBackGroundImage();
    void updateBackGroundImageColor();
    void updateBackGroundImageOpacity();
    void updateBackGroundImageRGBA();
    void layoutLinearVertical();
    void layoutLinearHorizontal();
    void layoutRelative();
    // Where the focus goes from `current` (null: nowhere), without moving it.
    Widget* nextFocus(FocusDirection direction, Widget* current);
    // The widget that gets the focus when it enters this layout coming from `from`.
    Widget* focusTarget(FocusDirection direction, Widget* from);
    void clippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void onBeforeClipping();
    void onAfterClipping();

    bool _backGroundScale9Enabled;
    Node* _backGroundImage;
    std::string _backGroundImageFileName;
    Rect _backGroundImageCapInsets;
    BackGroundColorType _colorType;
    TextureResType _bgImageTexType;
    Size _backGroundImageTextureSize;
    Color3B _backGroundImageColor;
    GLubyte _backGroundImageOpacity;

    LayerColor* _colorRender;
    LayerColor* _gradientRender;
    Color3B _cColor;
    Color3B _gStartColor;
    Color3B _gEndColor;
    Vec2 _alongVector;
    GLubyte _cOpacity;

    bool _clippingEnabled;
    Type _layoutType;
    ClippingType _clippingType;
    bool _clippingRectDirty;
    Rect _clippingRect;
    Layout* _clippingParent;
    bool _doLayoutDirty;
    bool _loopFocus = false;
    bool _passFocusToChild = true;

    CustomCommand _beforeClippingCommand;
    CustomCommand _afterClippingCommand;
    CustomCommand _afterStencilCommand;
    LayoutStencil* _clippingStencil = nullptr;
    DrawNode* _stencilShape = nullptr;
    Size _stencilShapeSize;
    GroupCommand* _stencilGroup = nullptr;
    Rect _scissorRect;
    bool _scissorOldState;
    Rect _clippingOldRect;
};

// Layouts that place their children one under another, side by side, or relative to the layout and
// to each other.
class VBox : public Layout {
public:
    static VBox* create();
    static VBox* create(const Size& size);
    bool init() override;
};

class HBox : public Layout {
public:
    static HBox* create();
    static HBox* create(const Size& size);
    bool init() override;
};

class RelativeBox : public Layout {
public:
    static RelativeBox* create();
    static RelativeBox* create(const Size& size);
    bool init() override;
};

} // namespace ui
} // namespace cocos2d
