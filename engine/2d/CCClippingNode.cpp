/*
 * Clips a node's children to the shape of a stencil node, using one bit of the GL stencil buffer
 * per nesting level. visit records a group of render commands in order. First comes a callback
 * that saves the stencil state and prepares this level's bit, then the stencil's own draw, then a
 * callback that switches to testing against the bits. The children and the node follow, and a last
 * callback restores the saved state. The callbacks run when the renderer executes the group, and
 * they share a static depth counter, so nested clipping nodes take successive bits.
 */
#include "2d/CCClippingNode.h"

#include "base/CCDirector.h"
#include "platform/CCGLContext.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCPrimitiveDraw.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

namespace {
// Nesting depth of clipping nodes being drawn; each level owns one stencil bit.
int s_layer = -1;
// Queried from GL once, on first use, and reused afterwards.
GLint s_stencilBits = -1;

// Applies the shader to the whole stencil subtree, so the threshold set in onBeforeVisit governs
// every node in it.
void setAlphaTestProgram(Node* node, GLProgram* program)
{
    node->setGLProgram(program);
    for (ssize_t i = 0; i < node->getChildren().size(); ++i) setAlphaTestProgram(node->getChildren().at(i), program);
}

void fillScreen()
{
    // A quad over the whole viewport, in clip coordinates.
    Mat4 saved = GLProgram::getProjectionMatrix();
    // With identity projection and model matrices, the corners (-1,-1) to (1,1) cover the viewport
    // exactly. The saved projection is put back afterwards.
    GLProgram::setProjectionMatrix(Mat4::IDENTITY);
    const Vec3 v[4] = {Vec3(-1, -1, 0), Vec3(1, -1, 0), Vec3(-1, 1, 0), Vec3(1, 1, 0)};
    const Color4F c[4] = {Color4F(1, 1, 1, 1), Color4F(1, 1, 1, 1), Color4F(1, 1, 1, 1), Color4F(1, 1, 1, 1)};
    PrimitiveDraw::colorVertices(Mat4::IDENTITY, v, c, 4, GL_TRIANGLE_STRIP, BlendFunc::DISABLE);
    GLProgram::setProjectionMatrix(saved);
}
} // namespace

ClippingNode* ClippingNode::create()
{
    auto* n = new ClippingNode();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    auto* n = new ClippingNode();
    if (n->init(stencil)) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

// The _current* fields start at GL's default stencil and depth state. onBeforeVisit overwrites
// them with the live values.
ClippingNode::ClippingNode()
: _stencil(nullptr), _alphaThreshold(1.0f), _inverted(false), _groupCommand(nullptr), _currentStencilEnabled(GL_FALSE),
  _currentStencilWriteMask(~0u), _currentStencilFunc(GL_ALWAYS), _currentStencilRef(0), _currentStencilValueMask(~0u),
  _currentStencilFail(GL_KEEP), _currentStencilPassDepthFail(GL_KEEP), _currentStencilPassDepthPass(GL_KEEP),
  _currentDepthWriteMask(GL_TRUE), _mask(0)
{
}

ClippingNode::~ClippingNode()
{
    if (_stencil) {
        if (_stencil->isRunning()) _stencil->onExit();
        _stencil->release();
    }
    // The group command is allocated on the first visit and owned by the node.
    delete _groupCommand;
}

bool ClippingNode::init()
{
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil)
{
    if (!Node::init()) return false;
    setStencil(stencil);
    _alphaThreshold = 1;
    _inverted = false;
    return true;
}

void ClippingNode::setStencil(Node* stencil)
{
    // Setting the same stencil again returns early, so it is not exited and re-entered.
    if (_stencil == stencil) return;
    CC_SAFE_RETAIN(stencil);
    if (_stencil) {
        if (_stencil->isRunning()) _stencil->onExit();
        _stencil->release();
    }
    _stencil = stencil;
    // The new stencil enters at once if this node is already running, matching what onEnter does.
    if (_stencil && _running) _stencil->onEnter();
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    // The stencil is not a child, so its lifecycle calls are forwarded here by hand. It is entered
    // after the node and exited before it.
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    // Without a stencil there is nothing to clip against: the children draw as usual.
    if (!_stencil || !_stencil->isVisible()) {
        if (_inverted) Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // The modelview stack holds this node's transform for the rest of the visit and is popped at
    // the end.
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    if (!_groupCommand) _groupCommand = new GroupCommand();
    _groupCommand->init(_globalZOrder);
    renderer->addCommand(_groupCommand);
    // Everything up to popGroup goes into this group, so the GL callbacks and draws keep their
    // order relative to each other.
    renderer->pushGroup(_groupCommand->getRenderQueueID());

    _beforeVisitCmd.init(_globalZOrder);
    // These lambdas capture this. They run only when the renderer executes the queue, not during
    // visit.
    _beforeVisitCmd.func = [this] { onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCmd);
    if (_alphaThreshold < 1) {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
        setAlphaTestProgram(_stencil, program);
    }
    _stencil->visit(renderer, _modelViewTransform, flags);

    _afterDrawStencilCmd.init(_globalZOrder);
    _afterDrawStencilCmd.func = [this] { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    if (!_children.empty()) {
        sortAllChildren();
        // Iterates over a copy, so a child changing the list during its visit does not disturb the
        // loop.
        Vector<Node*> children = _children;
        ssize_t i = 0;
        for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i)
            children.at(i)->visit(renderer, _modelViewTransform, flags);
        draw(renderer, _modelViewTransform, flags);
        for (; i < children.size(); ++i) children.at(i)->visit(renderer, _modelViewTransform, flags);
    } else {
        draw(renderer, _modelViewTransform, flags);
    }

    _afterVisitCmd.init(_globalZOrder);
    _afterVisitCmd.func = [this] { onAfterVisit(); };
    renderer->addCommand(&_afterVisitCmd);
    renderer->popGroup();
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void ClippingNode::onBeforeVisit()
{
    // With no GL context the callback does nothing. onAfterVisit skips its decrement in the same
    // case, so the depth stays balanced.
    if (!isGLContextAvailable()) return;
    if (s_stencilBits < 0) glGetIntegerv(GL_STENCIL_BITS, &s_stencilBits);
    ++s_layer;
    if (s_layer >= s_stencilBits) {
        // Out of stencil bits: this level draws unclipped.
        _mask = 0;
        return;
    }
    // Level n owns bit 1 << n. With 8 stencil bits, levels 0 to 7 get masks 1 to 128, and deeper
    // levels take the branch above.
    _mask = 1 << s_layer;
    const GLint maskLower = _mask - 1;
    (void)maskLower;

    // The stencil state and depth write mask are saved so onAfterVisit can put back whatever an
    // outer clipping node or other code had set.
    _currentStencilEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLint v = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &v);
    _currentStencilWriteMask = GLuint(v);
    glGetIntegerv(GL_STENCIL_FUNC, &v);
    _currentStencilFunc = GLenum(v);
    glGetIntegerv(GL_STENCIL_REF, &_currentStencilRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &v);
    _currentStencilValueMask = GLuint(v);
    glGetIntegerv(GL_STENCIL_FAIL, &v);
    _currentStencilFail = GLenum(v);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &v);
    _currentStencilPassDepthFail = GLenum(v);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &v);
    _currentStencilPassDepthPass = GLenum(v);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &_currentDepthWriteMask);

    glEnable(GL_STENCIL_TEST);
    // Writes are limited to this level's bit, so outer levels' bits survive the clear below.
    glStencilMask(GLuint(_mask));
    // Depth writes stay off while the stencil draws, so the invisible stencil does not occlude
    // later drawing. onAfterDrawStencil restores them.
    glDepthMask(GL_FALSE);
    // Clear this level's bit everywhere (set it everywhere when inverted).
    glStencilFunc(GL_NEVER, _mask, GLuint(_mask));
    glStencilOp(!_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
    // GL_NEVER fails every fragment of the full-screen quad, so it draws no colour and only
    // applies the fail operation to this bit.
    fillScreen();
    // The stencil's fragments then set (inverted: clear) the bit and draw no colour.
    glStencilFunc(GL_NEVER, _mask, GLuint(_mask));
    // Under GL_NEVER only the fail operation matters. REPLACE writes the reference _mask, limited
    // by the write mask to this bit, and ZERO clears it.
    glStencilOp(!_inverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);

    if (_alphaThreshold < 1) {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
        // Sets the threshold that the stencil's alpha-test shader compares against.
        program->setUniformLocationWith1f(program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE), _alphaThreshold);
    }
}

void ClippingNode::onAfterDrawStencil()
{
    // A mask of 0 means the level ran out of bits. The test is left as it was, so the children
    // draw unclipped.
    if (!isGLContextAvailable() || !_mask) return;
    // Draw where every level's bit up to this one is set.
    const GLuint maskLe = GLuint(_mask | (_mask - 1));
    glStencilFunc(GL_EQUAL, GLint(maskLe), maskLe);
    // KEEP on all three outcomes means the children's drawing leaves the stencil bits unchanged.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDepthMask(_currentDepthWriteMask);
}

void ClippingNode::onAfterVisit()
{
    if (!isGLContextAvailable()) return;
    // Nothing was changed when _mask is 0, so there is nothing to restore.
    if (_mask) {
        glStencilFunc(_currentStencilFunc, _currentStencilRef, _currentStencilValueMask);
        glStencilOp(_currentStencilFail, _currentStencilPassDepthFail, _currentStencilPassDepthPass);
        glStencilMask(_currentStencilWriteMask);
        // Stencil testing is switched off only if it was off before this level turned it on.
        if (!_currentStencilEnabled) glDisable(GL_STENCIL_TEST);
    }
    // Decremented also for levels that ran out of bits, matching the increment in onBeforeVisit.
    --s_layer;
}

} // namespace cocos2d
