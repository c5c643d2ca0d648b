/*
 * Declares the nine-slice node: one texture region cut into nine Sprite children, which are held
 * as protected children of the node. The cap insets as requested are kept apart from
 * _capInsetsInternal and the four inset fields, which hold the clamped version the slices are cut
 * from. Setters change the content size or insets and mark the layout dirty, and the slices are
 * positioned on the next visit.
 */
#pragma once
#include <string>

#include "2d/CCProtectedNode.h"

namespace cocos2d {
class Sprite;
class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
}

namespace cocos2d {
namespace extension {

// A nine-slice sprite: the corners keep their size, the edges stretch along one axis and the
// centre along both, so the image fills any content size. Cap insets are the centre rectangle
// in the image (zero: the middle third each way).
class Scale9Sprite : public ProtectedNode {
public:
    Scale9Sprite();
    virtual ~Scale9Sprite();

    static Scale9Sprite* create();
    // Null when the image cannot be loaded.
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect);
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets);

    virtual bool init() override;
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithFile(const Rect& capInsets, const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);

    // From the texture of a batch node: `rect` of it (stored turned clockwise when `rotated`).
    virtual bool initWithBatchNode(SpriteBatchNode* batchnode, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool initWithBatchNode(SpriteBatchNode* batchnode, const Rect& rect, const Rect& capInsets);
    bool updateWithBatchNode(SpriteBatchNode* batchnode, const Rect& rect, bool rotated, const Rect& capInsets);

    // A new sprite over the same texture region with other cap insets; null when this one has no
    // texture.
    Scale9Sprite* resizableSpriteWithCapInsets(const Rect& capInsets);
    // Swaps the image while keeping the current cap insets and a content size that is not empty.
    virtual void setSpriteFrame(SpriteFrame* spriteFrame);

    // Size of the texture region, before any stretching.
    Size getOriginalSize() const { return _originalSize; }
    Size getPreferredSize() const { return _preferredSize; }
    // Same as setContentSize.
    void setPreferredSize(const Size& size);
    // The insets as last requested, not the clamped ones the slices use.
    Rect getCapInsets() const { return _capInsets; }
    void setCapInsets(const Rect& capInsets);
    float getInsetLeft() const { return _insetLeft; }
    // Each inset setter recuts the slices with one border moved and the opposite one kept.
    void setInsetLeft(float v);
    float getInsetTop() const { return _insetTop; }
    void setInsetTop(float v);
    float getInsetRight() const { return _insetRight; }
    void setInsetRight(float v);
    float getInsetBottom() const { return _insetBottom; }
    void setInsetBottom(float v);

    virtual void setContentSize(const Size& size) override;
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    virtual void setOpacityModifyRGB(bool value) override;
    virtual bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    virtual void updateDisplayedOpacity(GLubyte parentOpacity) override;
    virtual void updateDisplayedColor(const Color3B& parentColor) override;

protected:
    bool initWithTextureRect(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                             const Size& originalSize, const Rect& capInsets);
    void updateCapInset();
    void rebuildSlices();
    void updatePositions();

    // Retained while held; released when replaced and in the destructor.
    Texture2D* _texture;
    // The region of the texture the image comes from, in texture coordinates.
    Rect _spriteRect;
    bool _spriteFrameRotated;
    Size _originalSize;
    // The last size given to setContentSize, or the natural size after an init.
    Size _preferredSize;
    Rect _capInsets;
    // _capInsets clamped to the image, or the middle third when zero.
    Rect _capInsetsInternal;
    // Border sizes derived from _capInsetsInternal; right and bottom are what the centre leaves
    // over.
    float _insetLeft;
    float _insetTop;
    float _insetRight;
    float _insetBottom;
    bool _opacityModifyRGB;
    // Set by size and inset changes, cleared by updatePositions during visit.
    bool _positionsAreDirty;
    // top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right
    Sprite* _slices[9];
};

} // namespace extension
} // namespace cocos2d
