/*
 * Builds the meshes that grid effects draw through: a texture covering the window, rounded up to
 * powers of two, is attached to a framebuffer, the scene is rendered into it between beforeDraw
 * and afterDraw, and the picture is then drawn back through a mesh whose vertices effects move.
 * GridBase owns the texture, framebuffer and saved GL state; Grid3D shares one vertex per grid
 * point so neighbouring cells stay joined, while TiledGrid3D gives each cell four vertices of its
 * own so tiles can move apart. calculateVertexPoints fills vertices, texture coordinates and
 * 16-bit indices and snapshots the vertices as originals, which reuse can overwrite with the
 * current shape. beforeDraw must be paired with afterDraw, which restores the framebuffer,
 * viewport and projection before blitting.
 */
#include "2d/CCGrid.h"

#include <cmath>

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "platform/CCGLContext.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCRenderer.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

namespace {
// Indices are 16-bit, as the engine's are: no mesh may have more vertices than they reach.
const double kMaxVertices = 65536;

// Shared factory: constructs, initialises and autoreleases the grid, deleting it when init fails.
template <class T>
T* createGrid(const Size& gridSize)
{
    auto* grid = new T();
    if (grid->initWithSize(gridSize)) {
        grid->autorelease();
        return grid;
    }
    delete grid;
    return nullptr;
}

template <class T>
T* createGrid(const Size& gridSize, Texture2D* texture, bool flipped)
{
    auto* grid = new T();
    if (grid->initWithSize(gridSize, texture, flipped)) {
        grid->autorelease();
        return grid;
    }
    delete grid;
    return nullptr;
}

// A window wider or taller than this has no power-of-two picture a GL could hold.
const float kMaxPictureSide = 16384;

// Smallest power of two not below n, 1 for n up to 1; e.g. 960 gives 1024 and 1024 stays 1024. The
// 16384 window limit keeps this far from int overflow.
int nextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// Only non-negative whole coordinates name a point or tile; 1.5 or -1 make indexOf return -1.
bool isIntegral(const Vec2& pos)
{
    return pos.x >= 0 && pos.y >= 0 && pos.x == std::floor(pos.x) && pos.y == std::floor(pos.y);
}
} // namespace

// ---- GridBase

GridBase* GridBase::create(const Size& gridSize) { return createGrid<GridBase>(gridSize); }

GridBase* GridBase::create(const Size& gridSize, Texture2D* texture, bool flipped)
{
    return createGrid<GridBase>(gridSize, texture, flipped);
}

GridBase::GridBase()
: _active(false), _reuseGrid(0), _texture(nullptr), _isTextureFlipped(false), _fbo(0), _oldFBO(0),
  _oldViewport{0, 0, 0, 0}, _grabbing(false)
{
}

GridBase::~GridBase()
{
    // The framebuffer can only be deleted while a GL context exists; the texture reference is
    // dropped either way.
    if (_fbo && isGLContextAvailable()) {
        GLuint fbo = _fbo;
        glDeleteFramebuffers(1, &fbo);
    }
    CC_SAFE_RELEASE(_texture);
}

bool GridBase::initWithSize(const Size& gridSize)
{
    Director* director = Director::getInstance();
    // Negative, zero and NaN sizes all fail the tests below, since NaN compares false with 1.
    const Size pixels = director->getWinSizeInPixels();
    if (!(pixels.width >= 1) || !(pixels.height >= 1) || pixels.width > kMaxPictureSide ||
        pixels.height > kMaxPictureSide) {
        log("GridBase: the window has no size to grab");
        return false;
    }
    // The picture is a power of two on each side, and the grid spans all of it, not only the
    // window: cells, tiles and the turning axes of the effects are measured on that square, whose
    // part beyond the window's top and right stays clear.
    const int w = nextPowerOfTwo(int(pixels.width));
    // E.g. a 960 x 640 window gives a 1024 x 1024 texture, 4 MiB of RGBA.
    const int h = nextPowerOfTwo(int(pixels.height));
    // Zeroed bytes make the texture start fully transparent.
    std::vector<unsigned char> clear(size_t(w) * size_t(h) * 4, 0);
    auto* texture = new Texture2D();
    if (!texture->initWithData(clear.data(), ssize_t(clear.size()), Texture2D::PixelFormat::RGBA8888, w, h,
                               Size(float(w), float(h)))) {
        texture->release();
        return false;
    }
    // Sampled without mipmaps: the picture is drawn anew every frame.
    texture->setAntiAliasTexParameters();
    // The delegated init retains the texture, so this reference is released whatever it returns;
    // on failure the texture is freed.
    const bool ok = initWithSize(gridSize, texture, false);
    texture->release();
    return ok;
}

bool GridBase::initWithSize(const Size& gridSize, Texture2D* texture, bool flipped)
{
    // Fractional sizes are floored, e.g. 10.7 x 5 gives 10 x 5 cells.
    const double cols = std::floor(double(gridSize.width));
    const double rows = std::floor(double(gridSize.height));
    // Grid3D needs (cols + 1) * (rows + 1) vertices and TiledGrid3D four per cell; capping both at
    // 65536 keeps every index within unsigned short's 65535. E.g. 255 x 255 gives exactly 65536
    // shared points, but its 260100 tile corners are refused; 128 x 128 is the largest square
    // tiled grid.
    if (!texture || !(cols >= 1) || !(rows >= 1) || (cols + 1) * (rows + 1) > kMaxVertices ||
        cols * rows * 4 > kMaxVertices) {
        log("GridBase: a grid of %g x %g cells cannot be made", double(gridSize.width), double(gridSize.height));
        return false;
    }
    _active = false;
    _reuseGrid = 0;
    _gridSize = Size(float(cols), float(rows));
    // Retaining before releasing keeps the texture alive when the same one is passed again.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
    _isTextureFlipped = flipped;
    const Size points = _texture->getContentSize();
    // Points per cell, e.g. content 1024 wide over 16 columns gives 64.
    _step = Vec2(points.width / _gridSize.width, points.height / _gridSize.height);

    // Made once per grid and only with a live context; the framebuffer bound before is rebound
    // afterwards so init leaves the binding as it found it.
    if (isGLContextAvailable() && _texture->getName() != 0 && _fbo == 0) {
        GLint oldFBO = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO);
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFBO));
        // With no framebuffer, _fbo stays 0, beforeDraw does nothing and the node draws straight
        // to the screen, yet init still succeeds.
        if (!complete) {
            glDeleteFramebuffers(1, &fbo);
            log("GridBase: the frame buffer of the grid's texture is not complete");
        } else {
            _fbo = fbo;
        }
    }
    // The subclass lays out its mesh from _gridSize and _step, resetting any moved vertices.
    calculateVertexPoints();
    return true;
}

void GridBase::setActive(bool active)
{
    _active = active;
}

void GridBase::setTextureFlipped(bool flipped)
{
    if (_isTextureFlipped != flipped) {
        _isTextureFlipped = flipped;
        // Texture coordinates depend on the flip, so the mesh is rebuilt, which also resets the
        // vertices and their originals.
        calculateVertexPoints();
    }
}

void GridBase::set2DProjection()
{
    // Points over the whole picture, which may reach beyond the window.
    const Size points = _texture->getContentSize();
    Mat4 ortho;
    // Y grows upwards from 0 at the bottom of the picture, matching texCoordOf for an unflipped
    // texture.
    Mat4::createOrthographicOffCenter(0, points.width, 0, points.height, -1, 1, &ortho);
    GLProgram::setProjectionMatrix(ortho);
    if (isGLContextAvailable())
        glViewport(0, 0, GLsizei(_texture->getPixelsWide()), GLsizei(_texture->getPixelsHigh()));
}

void GridBase::beforeDraw()
{
    // _grabbing stops a second bind before afterDraw; without a context or framebuffer nothing is
    // saved and afterDraw then skips the blit.
    if (!isGLContextAvailable() || !_fbo || _grabbing) return;
    _grabbing = true;
    // Projection, viewport and bound framebuffer are saved here so afterDraw can put them back.
    _oldProjection = GLProgram::getProjectionMatrix();
    glGetIntegerv(GL_VIEWPORT, _oldViewport);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    set2DProjection();
    GLfloat oldColor[4];
    // The clear colour is saved and restored so only the grid's texture is cleared to transparent.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
}

void GridBase::afterDraw(Node*)
{
    // Acts only after a beforeDraw that actually bound the framebuffer.
    if (!_grabbing) return;
    _grabbing = false;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_oldFBO));
    glViewport(_oldViewport[0], _oldViewport[1], _oldViewport[2], _oldViewport[3]);
    GLProgram::setProjectionMatrix(_oldProjection);
    // Runs after the restore, so the picture is drawn through the mesh onto whatever target was
    // bound before.
    blit();
}

Tex2F GridBase::texCoordOf(float x, float y) const
{
    // Points to pixels of the texture; a flipped texture has its first row at the top.
    const float scale = _texture->getContentSize().width > 0
                            ? float(_texture->getPixelsWide()) / _texture->getContentSize().width
                            : 1.0f;
    const float width = float(_texture->getPixelsWide());
    const float height = float(_texture->getPixelsHigh());
    const float imageH = _texture->getContentSize().height * scale;
    const float py = y * scale;
    // E.g. content 1024 points over 2048 pixels gives a scale of 2, and x = 512 maps to u = 0.5.
    // Flipped with content height 1024, y = 0 maps to v = 2048 / 2048 = 1.
    return Tex2F(x * scale / width, (_isTextureFlipped ? imageH - py : py) / height);
}

void GridBase::drawMesh(const std::vector<float>& vertices, const std::vector<float>& texCoords,
                        const std::vector<unsigned short>& indices, bool depthTest)
{
    // Nothing is drawn without a context or with an empty mesh.
    if (!isGLContextAvailable() || indices.empty()) return;
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE);
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins();
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_TEX_COORD);
    GL::bindTexture2D(_texture->getName());
    // The picture was drawn with premultiplied alpha onto a clear texture.
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // With no buffers bound, the attribute pointers and indices below read straight from the
    // vectors' memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The depth test is on only for this draw and turned off after it; the depth mask is left
    // writable.
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
    }
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, vertices.data());
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, texCoords.data());
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, indices.data());
    if (depthTest) glDisable(GL_DEPTH_TEST);
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (renderer) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(ssize_t(indices.size()));
    }
}

// ---- Grid3D

Grid3D* Grid3D::create(const Size& gridSize) { return createGrid<Grid3D>(gridSize); }

Grid3D* Grid3D::create(const Size& gridSize, Texture2D* texture, bool flipped)
{
    return createGrid<Grid3D>(gridSize, texture, flipped);
}

void Grid3D::calculateVertexPoints()
{
    const int cols = int(_gridSize.width);
    const int rows = int(_gridSize.height);
    // E.g. 4 x 3 cells give 5 x 4 = 20 points: 60 position floats, 40 texture floats and 72
    // indices.
    const size_t points = size_t(cols + 1) * size_t(rows + 1);
    _vertices.assign(points * 3, 0.0f);
    _texCoordinates.assign(points * 2, 0.0f);
    _indices.assign(size_t(cols) * size_t(rows) * 6, 0);
    for (int x = 0; x <= cols; ++x) {
        for (int y = 0; y <= rows; ++y) {
            // Points are stored column by column: with 3 rows, point (2, 1) is 2 * 4 + 1 = 9.
            const size_t i = size_t(x) * size_t(rows + 1) + size_t(y);
            const float px = float(x) * _step.x;
            const float py = float(y) * _step.y;
            _vertices[i * 3] = px;
            _vertices[i * 3 + 1] = py;
            const Tex2F t = texCoordOf(px, py);
            _texCoordinates[i * 2] = t.u;
            _texCoordinates[i * 2 + 1] = t.v;
        }
    }
    // Two triangles per cell, (a, b, d) and (b, c, d) from its corners counter-clockwise.
    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y) {
            // E.g. with 3 rows, cell (0, 0) has a = 0, b = 4, c = 5, d = 1.
            const unsigned short a = (unsigned short)(x * (rows + 1) + y);
            const unsigned short b = (unsigned short)((x + 1) * (rows + 1) + y);
            const unsigned short c = (unsigned short)((x + 1) * (rows + 1) + y + 1);
            const unsigned short d = (unsigned short)(x * (rows + 1) + y + 1);
            // Cells are stored row by row in the index list while points are column by column;
            // only the triangles' contents matter, not their order.
            unsigned short* idx = &_indices[(size_t(y) * size_t(cols) + size_t(x)) * 6];
            idx[0] = a;
            idx[1] = b;
            idx[2] = d;
            idx[3] = b;
            idx[4] = c;
            idx[5] = d;
        }
    }
    // Effects compute each frame from these untouched positions and write the results with
    // setVertex.
    _originalVertices = _vertices;
}

int Grid3D::indexOf(const Vec2& pos) const
{
    // Points run from 0 to the grid size inclusive; the result is a float offset, three per point.
    if (_vertices.empty() || !isIntegral(pos) || pos.x > _gridSize.width || pos.y > _gridSize.height) return -1;
    return (int(pos.x) * (int(_gridSize.height) + 1) + int(pos.y)) * 3;
}

Vec3 Grid3D::getVertex(const Vec2& pos) const
{
    const int i = indexOf(pos);
    // Out-of-range positions read as the zero vector, and setVertex ignores them.
    if (i < 0) return Vec3::ZERO;
    return Vec3(_vertices[size_t(i)], _vertices[size_t(i) + 1], _vertices[size_t(i) + 2]);
}

Vec3 Grid3D::getOriginalVertex(const Vec2& pos) const
{
    const int i = indexOf(pos);
    if (i < 0) return Vec3::ZERO;
    return Vec3(_originalVertices[size_t(i)], _originalVertices[size_t(i) + 1], _originalVertices[size_t(i) + 2]);
}

void Grid3D::setVertex(const Vec2& pos, const Vec3& vertex)
{
    const int i = indexOf(pos);
    if (i < 0) return;
    _vertices[size_t(i)] = vertex.x;
    _vertices[size_t(i) + 1] = vertex.y;
    _vertices[size_t(i) + 2] = vertex.z;
}

void Grid3D::blit() { drawMesh(_vertices, _texCoordinates, _indices, _needDepthTestForBlit); }

void Grid3D::reuse()
{
    // While reuse counts remain, the current distorted shape becomes the originals, so the next
    // effect starts from it.
    if (_reuseGrid > 0) {
        _originalVertices = _vertices;
        --_reuseGrid;
    }
}

// ---- TiledGrid3D

TiledGrid3D* TiledGrid3D::create(const Size& gridSize) { return createGrid<TiledGrid3D>(gridSize); }

TiledGrid3D* TiledGrid3D::create(const Size& gridSize, Texture2D* texture, bool flipped)
{
    return createGrid<TiledGrid3D>(gridSize, texture, flipped);
}

void TiledGrid3D::calculateVertexPoints()
{
    const int cols = int(_gridSize.width);
    const int rows = int(_gridSize.height);
    // Each cell owns four vertices: 12 position floats, 8 texture floats and 6 indices.
    const size_t quads = size_t(cols) * size_t(rows);
    _vertices.assign(quads * 12, 0.0f);
    _texCoordinates.assign(quads * 8, 0.0f);
    _indices.assign(quads * 6, 0);
    // Tile (x, y) is quad x * rows + y; its corners bl, br, tl, tr.
    size_t q = 0;
    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y, ++q) {
            const float x1 = float(x) * _step.x;
            const float x2 = x1 + _step.x;
            const float y1 = float(y) * _step.y;
            const float y2 = y1 + _step.y;
            // The corner order bl, br, tl, tr matches the order quadAt and setTile use for a
            // Quad3.
            const float corners[4][2] = {{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}};
            for (int k = 0; k < 4; ++k) {
                _vertices[q * 12 + size_t(k) * 3] = corners[k][0];
                _vertices[q * 12 + size_t(k) * 3 + 1] = corners[k][1];
                const Tex2F t = texCoordOf(corners[k][0], corners[k][1]);
                _texCoordinates[q * 8 + size_t(k) * 2] = t.u;
                _texCoordinates[q * 8 + size_t(k) * 2 + 1] = t.v;
            }
            unsigned short* idx = &_indices[q * 6];
            // Triangles are (bl, br, tl) and (br, tl, tr); init's bound keeps q * 4 at most 65532.
            const unsigned short base = (unsigned short)(q * 4);
            idx[0] = base;
            idx[1] = (unsigned short)(base + 1);
            idx[2] = (unsigned short)(base + 2);
            idx[3] = (unsigned short)(base + 1);
            idx[4] = (unsigned short)(base + 2);
            idx[5] = (unsigned short)(base + 3);
        }
    }
    _originalVertices = _vertices;
}

int TiledGrid3D::indexOf(const Vec2& pos) const
{
    // Tiles run from 0 to one less than the grid size, twelve floats each; e.g. with 3 rows, tile
    // (2, 1) starts at (6 + 1) * 12 = 84.
    if (_vertices.empty() || !isIntegral(pos) || pos.x >= _gridSize.width || pos.y >= _gridSize.height) return -1;
    return (int(_gridSize.height) * int(pos.x) + int(pos.y)) * 12;
}

namespace {
Quad3 quadAt(const std::vector<float>& v, int i)
{
    Quad3 q;
    // An invalid position yields a default-constructed Quad3.
    if (i < 0) return q;
    const float* f = &v[size_t(i)];
    q.bl = Vec3(f[0], f[1], f[2]);
    q.br = Vec3(f[3], f[4], f[5]);
    q.tl = Vec3(f[6], f[7], f[8]);
    q.tr = Vec3(f[9], f[10], f[11]);
    return q;
}
} // namespace

Quad3 TiledGrid3D::getTile(const Vec2& pos) const { return quadAt(_vertices, indexOf(pos)); }

Quad3 TiledGrid3D::getOriginalTile(const Vec2& pos) const { return quadAt(_originalVertices, indexOf(pos)); }

void TiledGrid3D::setTile(const Vec2& pos, const Quad3& coords)
{
    const int i = indexOf(pos);
    if (i < 0) return;
    float* f = &_vertices[size_t(i)];
    const Vec3* corners[4] = {&coords.bl, &coords.br, &coords.tl, &coords.tr};
    for (int k = 0; k < 4; ++k) {
        f[k * 3] = corners[k]->x;
        f[k * 3 + 1] = corners[k]->y;
        f[k * 3 + 2] = corners[k]->z;
    }
}

// Tiles are drawn without the depth test, unlike Grid3D, which follows _needDepthTestForBlit.
void TiledGrid3D::blit() { drawMesh(_vertices, _texCoordinates, _indices, false); }

void TiledGrid3D::reuse()
{
    // Same rule as Grid3D::reuse: originals take the current corners while reuse counts remain.
    if (_reuseGrid > 0) {
        _originalVertices = _vertices;
        --_reuseGrid;
    }
}

} // namespace cocos2d
