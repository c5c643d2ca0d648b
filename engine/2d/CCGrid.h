#pragma once
// The mesh a grid effect draws a node through. While a grid is active, its NodeGrid draws into the
// grid's texture (a picture of the whole window) instead of the screen, and the grid then draws that
// picture as a mesh whose vertices the grid actions move: Grid3D shares each vertex between the
// cells around it, TiledGrid3D gives every cell four corners of its own so tiles can come apart.
// Vertices are in points of the window, (0, 0) at its bottom left, cell (x, y) spanning
// [x, x + 1] * step by [y, y + 1] * step. Without a GL context the mesh is kept and moved all the
// same, and nothing is drawn.
#include <vector>

#include "base/CCRef.h"
#include "base/ccTypes.h"
#include "math/CCGeometry.h"
#include "math/Vec3.h"
#include "renderer/CCTexture2D.h"

namespace cocos2d {

class Node;

class GridBase : public Ref {
public:
    // A grid of gridSize cells over the window (a texture of the window's size in pixels).
    static GridBase* create(const Size& gridSize);
    static GridBase* create(const Size& gridSize, Texture2D* texture, bool flipped);

    virtual bool initWithSize(const Size& gridSize);
    virtual bool initWithSize(const Size& gridSize, Texture2D* texture, bool flipped);

    bool isActive() const { return _active; }
    void setActive(bool active);
    // How many more grid actions keep this grid's current shape as their starting shape.
    int getReuseGrid() const { return _reuseGrid; }
    void setReuseGrid(int reuseGrid) { _reuseGrid = reuseGrid; }
    const Size& getGridSize() const { return _gridSize; }
    void setGridSize(const Size& gridSize) { _gridSize = gridSize; }
    // The size of one cell in points.
    const Vec2& getStep() const { return _step; }
    void setStep(const Vec2& step) { _step = step; }
    bool isTextureFlipped() const { return _isTextureFlipped; }
    void setTextureFlipped(bool flipped);

    // At their place in the frame: beforeDraw sends what follows into the texture with a 2D
    // projection of the window; afterDraw returns to the screen and draws the mesh.
    void beforeDraw();
    void afterDraw(Node* target);
    // The window's orthographic projection and viewport.
    void set2DProjection();

    virtual void blit() {}
    virtual void reuse() {}
    virtual void calculateVertexPoints() {}

    Texture2D* getTexture() const { return _texture; }

    GridBase();
    virtual ~GridBase();

protected:
    // Draws `indexCount` indices of the mesh (positions x, y, z; texture coordinates u, v).
    void drawMesh(const std::vector<float>& vertices, const std::vector<float>& texCoords,
                  const std::vector<unsigned short>& indices, bool depthTest);
    // The texture coordinate of a point of the grid (in points).
    Tex2F texCoordOf(float x, float y) const;

    bool _active;
    int _reuseGrid;
    Size _gridSize;
    Texture2D* _texture;
    Vec2 _step;
    bool _isTextureFlipped;

    // The frame buffer the texture is drawn through, and what it replaced while drawing.
    unsigned int _fbo;
    int _oldFBO;
    int _oldViewport[4];
    Mat4 _oldProjection;
    bool _grabbing;
};

// Vertices shared by neighbouring cells: (gridSize.width + 1) x (gridSize.height + 1) of them.
class Grid3D : public GridBase {
public:
    static Grid3D* create(const Size& gridSize);
    static Grid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);

    // Vertex (i, j) (integral), as moved and as first laid out; out of range gives (0, 0, 0) and
    // setting it does nothing.
    Vec3 getVertex(const Vec2& pos) const;
    Vec3 getOriginalVertex(const Vec2& pos) const;
    void setVertex(const Vec2& pos, const Vec3& vertex);

    virtual void blit() override;
    virtual void reuse() override;
    virtual void calculateVertexPoints() override;

    // A mesh that folds over itself (a turning page) is drawn with depth testing.
    void setNeedDepthTestForBlit(bool need) { _needDepthTestForBlit = need; }
    bool getNeedDepthTestForBlit() const { return _needDepthTestForBlit; }

    Grid3D() : _needDepthTestForBlit(false) {}

protected:
    int indexOf(const Vec2& pos) const;

    std::vector<float> _vertices;
    std::vector<float> _originalVertices;
    std::vector<float> _texCoordinates;
    std::vector<unsigned short> _indices;
    bool _needDepthTestForBlit;
};

// Four corners per cell: gridSize.width x gridSize.height tiles that move on their own.
class TiledGrid3D : public GridBase {
public:
    static TiledGrid3D* create(const Size& gridSize);
    static TiledGrid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);

    // Tile (i, j) (integral), as moved and as first laid out; out of range gives a zero quad and
    // setting it does nothing.
    Quad3 getTile(const Vec2& pos) const;
    Quad3 getOriginalTile(const Vec2& pos) const;
    void setTile(const Vec2& pos, const Quad3& coords);

    virtual void blit() override;
    virtual void reuse() override;
    virtual void calculateVertexPoints() override;

protected:
    int indexOf(const Vec2& pos) const;

    std::vector<float> _vertices;
    std::vector<float> _originalVertices;
    std::vector<float> _texCoordinates;
    std::vector<unsigned short> _indices;
};

} // namespace cocos2d
