#pragma once
#include "2d/CCNode.h"

namespace cocos2d {

// A node with a second, protected list of children (a widget's own renderers) that the ordinary
// child API does not see. Protected children are drawn, entered, exited and hit-tested with the rest.
class ProtectedNode : public Node {
public:
    static ProtectedNode* create();

    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int localZOrder);
    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    virtual Node* getProtectedChildByTag(int tag);
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
    virtual void removeAllProtectedChildren();
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    virtual void sortAllProtectedChildren();
    const Vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    // Draws the protected children (not their own children) with the shared alpha-test program
    // and sets its threshold, clamped to [0, 1] (NaN reads as 0), for everything drawn with it.
    void setProtectedNodeAlphaTest(float threshold);
    // The threshold that setProtectedNodeAlphaTest uses for a requested value.
    static float clampAlphaTestThreshold(float threshold);

    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    virtual void cleanup() override;
    virtual void onEnter() override;
    virtual void onEnterTransitionDidFinish() override;
    virtual void onExit() override;
    virtual void onExitTransitionDidStart() override;
    virtual void updateDisplayedOpacity(GLubyte parentOpacity) override;
    virtual void updateDisplayedColor(const Color3B& parentColor) override;
    virtual void disableCascadeColor() override;
    virtual void disableCascadeOpacity() override;

    ProtectedNode();
    virtual ~ProtectedNode();

protected:
    void insertProtectedChild(Node* child, int z);

    Vector<Node*> _protectedChildren;
    bool _reorderProtectedChildDirty;
};

} // namespace cocos2d
