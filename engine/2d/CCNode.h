#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "base/CCMap.h"
#include "base/CCRef.h"
#include "base/CCScriptSupport.h"
#include "base/CCVector.h"
#include "base/ccTypes.h"
#include "math/CCMath.h"

namespace cocos2d {

class Action;
class ActionManager;
class Component;
class ComponentContainer;
class Director;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class Renderer;
class Scene;
class Scheduler;
class Touch;

bool nodeComparisonLess(Node* n1, Node* n2);

// The base of everything in the scene graph: a transform, children ordered by local z-order and
// order of arrival, actions, schedules and event listeners, colour and opacity with cascade.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    enum {
        FLAGS_TRANSFORM_DIRTY = (1 << 0),
        FLAGS_CONTENT_SIZE_DIRTY = (1 << 1),
        FLAGS_DIRTY_MASK = (FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY),
    };

    static Node* create();
    // How many nodes are running (entered and not exited).
    static int getAttachedNodeCount();

    virtual std::string getDescription() const;

    // ---- z-order
    virtual void setLocalZOrder(int localZOrder);
    virtual void setZOrder(int localZOrder) { setLocalZOrder(localZOrder); }
    virtual void _setLocalZOrder(int z) { _localZOrder = z; }
    virtual int getLocalZOrder() const { return _localZOrder; }
    virtual int getZOrder() const { return getLocalZOrder(); }
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return _globalZOrder; }

    // ---- scale
    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const { return _scaleX; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const { return _scaleY; }
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const { return _scaleZ; }
    virtual void setScale(float scale);
    // The uniform scale; meaningful only while scaleX equals scaleY.
    virtual float getScale() const;
    virtual void setScale(float scaleX, float scaleY);

    // ---- position
    virtual void setPosition(const Vec2& position);
    virtual const Vec2& getPosition() const { return _position; }
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const { return _position.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() const { return _position.y; }
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const { return Vec3(_position.x, _position.y, _positionZ); }
    virtual void setPositionZ(float positionZ);
    virtual float getPositionZ() const { return _positionZ; }
    virtual void setVertexZ(float vertexZ) { setPositionZ(vertexZ); }
    virtual float getVertexZ() const { return getPositionZ(); }
    // A position relative to the parent's content size (0..1); applied at the next visit.
    virtual void setNormalizedPosition(const Vec2& position);
    virtual const Vec2& getNormalizedPosition() const { return _normalizedPosition; }

    // ---- skew, anchor, size
    virtual void setSkewX(float skewX);
    virtual float getSkewX() const { return _skewX; }
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const { return _skewY; }
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return _contentSize; }

    // ---- visibility, rotation
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }
    virtual void setRotation(float rotation);
    virtual float getRotation() const;
    virtual void setRotation3D(const Vec3& rotation);
    virtual Vec3 getRotation3D() const;
    virtual void setRotationSkewX(float rotationX);
    virtual float getRotationSkewX() const { return _rotationZ_X; }
    virtual void setRotationSkewY(float rotationY);
    virtual float getRotationSkewY() const { return _rotationZ_Y; }

    void setOrderOfArrival(int orderOfArrival);
    int getOrderOfArrival() const { return _orderOfArrival; }

    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    // ---- children
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    template <typename T>
    T getChildByName(const std::string& name) const
    {
        return static_cast<T>(getChildByName(name));
    }
    // Calls callback for each child whose name matches, until it returns true.
    virtual void enumerateChildren(const std::string& name, std::function<bool(Node* node)> callback) const;
    virtual Vector<Node*>& getChildren() { return _children; }
    virtual const Vector<Node*>& getChildren() const { return _children; }
    virtual ssize_t getChildrenCount() const { return _children.size(); }
    virtual void setParent(Node* parent);
    virtual Node* getParent() { return _parent; }
    virtual const Node* getParent() const { return _parent; }

    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    // Children by local z-order, equal z-orders by order of arrival.
    virtual void sortAllChildren();

    virtual int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    virtual std::string getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }

    virtual void* getUserData() { return _userData; }
    virtual const void* getUserData() const { return _userData; }
    virtual void setUserData(void* userData) { _userData = userData; }
    virtual Ref* getUserObject() { return _userObject; }
    virtual const Ref* getUserObject() const { return _userObject; }
    // Retains the object.
    virtual void setUserObject(Ref* userObject);

    // ---- life cycle
    virtual bool isRunning() const { return _running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops actions and schedules of this node and its children.
    virtual void cleanup();

    // ---- drawing
    // The shader program the node draws with (retained). Drawing nodes override these.
    virtual GLProgram* getGLProgram() const { return _glProgram; }
    virtual void setGLProgram(GLProgram* glprogram);
    // The program with values for its uniforms. Without a state of its own the node answers its
    // program's shared state; setting a state also sets its program, and setting another program
    // drops the state.
    GLProgramState* getGLProgramState() const;
    void setGLProgramState(GLProgramState* glProgramState);
    // The state whose uniform values a quad command must carry (null when it has none).
    GLProgramState* getGLProgramStateWithValues() const;
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    virtual void draw() final;
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void visit() final;

    virtual Scene* getScene();
    // The node's rectangle in its parent's space.
    virtual Rect getBoundingBox() const;

    // ---- engine services
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager() { return _actionManager; }
    virtual const ActionManager* getActionManager() const { return _actionManager; }

    // ---- actions
    virtual Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag);
    ssize_t getNumberOfRunningActions() const;

    // ---- scheduling
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler() { return _scheduler; }
    virtual const Scheduler* getScheduler() const { return _scheduler; }
    bool isScheduled(SEL_SCHEDULE selector);
    bool isScheduled(const std::string& key);
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // The per-frame update calls a script handler (the script engine gets a kScheduleEvent).
    void scheduleUpdateWithPriorityLua(int handler, int priority);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void schedule(SEL_SCHEDULE selector, float interval);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void schedule(SEL_SCHEDULE selector);
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void unschedule(SEL_SCHEDULE selector);
    void unschedule(const std::string& key);
    void unscheduleAllSelectors();
    void unscheduleAllCallbacks() { unscheduleAllSelectors(); }
    // Resumes (pauses) the node's schedules, actions and event listeners.
    void resume();
    void pause();
    void resumeSchedulerAndActions() { resume(); }
    void pauseSchedulerAndActions() { pause(); }
    virtual void update(float delta);

    // ---- transforms
    virtual void updateTransform();
    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    AffineTransform nodeToParentTransform() const { return getNodeToParentAffineTransform(); }
    AffineTransform parentToNodeTransform() const { return getParentToNodeAffineTransform(); }
    AffineTransform nodeToWorldTransform() const { return getNodeToWorldAffineTransform(); }
    AffineTransform worldToNodeTransform() const { return getWorldToNodeAffineTransform(); }

    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;

    void setAdditionalTransform(Mat4* additionalTransform);
    void setAdditionalTransform(const AffineTransform& additionalTransform);

    // ---- components
    Component* getComponent(const std::string& name);
    virtual bool addComponent(Component* component);
    virtual bool removeComponent(const std::string& name);
    virtual bool removeComponent(Component* component);
    virtual void removeAllComponents();

    // ---- colour and opacity
    virtual GLubyte getOpacity() const { return _realOpacity; }
    virtual GLubyte getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setOpacity(GLubyte opacity);
    virtual void updateDisplayedOpacity(GLubyte parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);
    virtual void setOpacityModifyRGB(bool value) { CC_UNUSED_PARAM(value); }
    virtual bool isOpacityModifyRGB() const { return false; }

    void setOnEnterCallback(const std::function<void()>& callback) { _onEnterCallback = callback; }
    const std::function<void()>& getOnEnterCallback() const { return _onEnterCallback; }
    void setOnExitCallback(const std::function<void()>& callback) { _onExitCallback = callback; }
    const std::function<void()>& getOnExitCallback() const { return _onExitCallback; }
    void setonEnterTransitionDidFinishCallback(const std::function<void()>& callback)
    {
        _onEnterTransitionDidFinishCallback = callback;
    }
    const std::function<void()>& getonEnterTransitionDidFinishCallback() const
    {
        return _onEnterTransitionDidFinishCallback;
    }
    void setonExitTransitionDidStartCallback(const std::function<void()>& callback)
    {
        _onExitTransitionDidStartCallback = callback;
    }
    const std::function<void()>& getonExitTransitionDidStartCallback() const
    {
        return _onExitTransitionDidStartCallback;
    }

    // The model-view matrix computed at the last visit.
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }

    Node();
    virtual ~Node();
    virtual bool init();

    // The most levels a tree of nodes may have below its root. Screens nest a few dozen levels;
    // the bound keeps the recursions over a tree within the stack.
    static constexpr int kMaxTreeDepth = 1000;

protected:
    void childrenAlloc();
    void insertChild(Node* child, int z);
    void detachChild(Node* child, ssize_t index, bool doCleanup);
    Vec2 convertToWindowSpace(const Vec2& nodePoint) const;
    Mat4 transform(const Mat4& parentTransform);
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    virtual void updateColor() {}
    // What this node's own colour and opacity show as under those its parent passes on...
    Color3B displayedColorUnder(const Color3B& parentColor) const;
    GLubyte displayedOpacityUnder(GLubyte parentOpacity) const;
    // ... and what its parent passes on (white and fully opaque when it passes nothing on).
    Color3B colorFromParent() const;
    GLubyte opacityFromParent() const;
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    // Whether `child` (with its own children) may hang under this node: a tree deeper than
    // kMaxTreeDepth is refused with a log line naming `caller`, since entering, visiting and
    // destroying a tree recurse once per level.
    bool depthAllowsChild(Node* child, const char* caller) const;
    // A child just added to this node takes the displayed colour and opacity this node passes on.
    // This node's own are worked out again from its parent, as adding a child always did; only
    // when they change do the other children follow, so adding costs what the new child brings.
    void cascadeIntoAddedChild(Node* child);
    void sendScriptEvent(int action);

    // What every frame's visit and draw of a still node read, together at the front of the
    // node: the flags, the z orders, the children and the model-view matrix fill its first two
    // cache lines, the program the third. Everything else follows.
    bool _visible;
    bool _usingNormalizedPosition;
    bool _transformUpdated;
    bool _contentSizeDirty;
    mutable bool _transformDirty;
    bool _reorderChildDirty;
    int _localZOrder;
    float _globalZOrder;
    Vector<Node*> _children;
    Mat4 _modelViewTransform;
    GLProgram* _glProgram;
    GLProgramState* _glProgramState = nullptr;

    float _rotationX;
    float _rotationY;
    float _rotationZ_X;
    float _rotationZ_Y;

    float _scaleX;
    float _scaleY;
    float _scaleZ;

    Vec2 _position;
    float _positionZ;
    Vec2 _normalizedPosition;

    float _skewX;
    float _skewY;

    Vec2 _anchorPointInPoints;
    Vec2 _anchorPoint;

    Size _contentSize;

    mutable Mat4 _transform;
    mutable Mat4 _inverse;
    mutable bool _inverseDirty;
    bool _useAdditionalTransform;
    mutable Mat4 _additionalTransform;

    Node* _parent;

    int _tag;
    std::string _name;

    void* _userData;
    Ref* _userObject;

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;

    bool _running;
    bool _ignoreAnchorPointForPosition;
    bool _isTransitionFinished;

    ComponentContainer* _componentContainer;
    int _updateScriptHandler;

    GLubyte _displayedOpacity;
    GLubyte _realOpacity;
    Color3B _displayedColor;
    Color3B _realColor;
    bool _cascadeColorEnabled;
    bool _cascadeOpacityEnabled;

    int _orderOfArrival;
    static int s_globalOrderOfArrival;

    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback;
    std::function<void()> _onExitTransitionDidStartCallback;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(Node);
};

} // namespace cocos2d
