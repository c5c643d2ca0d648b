/*
 * Simulates particles on the CPU and draws them as one batch of textured quads. A system is sized
 * by initWithTotalParticles, which the other initialisers run first, then configured in code or
 * from a plist dictionary that also supplies the texture, from a file or embedded in it. While the
 * node is on stage, each update emits particles at the emission rate, moves and ages the live
 * ones, and removes the dead by moving the last live particle into their slot. It writes each
 * survivor's quad, and draw submits those quads. Texture and blend function are kept in step with
 * the texture's premultiplied alpha, and all systems share one random engine.
 */
#include "2d/CCParticleSystem.h"

#include "base/CCDirector.h"
#include "2d/CCParticleBatchNode.h"
#include "2d/CCSpriteFrame.h"
#include "renderer/CCTextureAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "base/ZipUtils.h"
#include "base/ccBase64.h"
#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

namespace {

// One engine for every system, seeded with a fixed value, so runs repeat the same particle
// sequence until setRandomSeed reseeds it.
std::minstd_rand& rng()
{
    static std::minstd_rand engine(5489u);
    return engine;
}

// A uniform draw in [-1, 1].
float randomMinus1To1()
{
    // Each varied setting is base + var × this draw, spread evenly over base ± var: life 3 with
    // lifeVar 0.25 gives 2.75 to 3.25.
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng());
}

// Plist lookups: a missing key yields the default, 0 unless one is given, so absent fields leave
// settings at zero.
float getFloat(const ValueMap& m, const char* key, float def = 0.0f)
{
    auto it = m.find(key);
    return it == m.end() ? def : it->second.asFloat();
}

int getInt(const ValueMap& m, const char* key, int def = 0)
{
    auto it = m.find(key);
    return it == m.end() ? def : it->second.asInt();
}

std::string getString(const ValueMap& m, const char* key)
{
    auto it = m.find(key);
    return it == m.end() ? std::string() : it->second.asString();
}

// Keeps colour channels in 0..1 before they become start values or bytes.
float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

} // namespace

// Reseeds the engine all systems share, so particles of every system follow the new seed from then
// on.
void ParticleSystem::setRandomSeed(unsigned int seed) { rng().seed(seed); }

// The factories here share one pattern: autorelease on success, delete and return null when
// initialisation fails.
ParticleSystem* ParticleSystem::create(const std::string& plistFile)
{
    auto* p = new ParticleSystem();
    if (p->initWithFile(plistFile)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int n)
{
    auto* p = new ParticleSystem();
    if (p->initWithTotalParticles(n)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

// Members start at zero; initWithTotalParticles resets the emitter state again, so these values
// matter only before it runs.
ParticleSystem::ParticleSystem()
: _elapsed(0), _emitCounter(0), _particleIdx(0), _isActive(true), _particleCount(0), _duration(0), _life(0),
  _lifeVar(0), _angle(0), _angleVar(0), _emitterMode(Mode::GRAVITY), _startSize(0), _startSizeVar(0), _endSize(0),
  _endSizeVar(0), _startSpin(0), _startSpinVar(0), _endSpin(0), _endSpinVar(0), _emissionRate(0), _totalParticles(0),
  _texture(nullptr), _blendFunc(BlendFunc::ALPHA_PREMULTIPLIED), _opacityModifyRGB(false), _yCoordFlipped(1),
  _positionType(PositionType::FREE), _isAutoRemoveOnFinish(false)
{
    modeA.gravity = Vec2::ZERO;
    modeA.speed = modeA.speedVar = modeA.tangentialAccel = modeA.tangentialAccelVar = 0;
    modeA.radialAccel = modeA.radialAccelVar = 0;
    modeA.rotationIsDir = false;
    modeB.startRadius = modeB.startRadiusVar = modeB.endRadius = modeB.endRadiusVar = 0;
    modeB.rotatePerSecond = modeB.rotatePerSecondVar = 0;
}

ParticleSystem::~ParticleSystem()
{
    // Drops the reference taken in setTextureWithRect.
    CC_SAFE_RELEASE(_texture);
}

bool ParticleSystem::init()
{
    // A system made without a count gets 150 particle slots.
    return initWithTotalParticles(150);
}

bool ParticleSystem::initWithFile(const std::string& plistFile)
{
    auto* fu = FileUtils::getInstance();
    // The full path is kept for log messages and as the cache key of an embedded texture.
    _plistFile = fu->fullPathForFilename(plistFile);
    if (_plistFile.empty() || !fu->isFileExist(plistFile)) {
        log("ParticleSystem: cannot find \"%s\"", plistFile.c_str());
        return false;
    }
    ValueMap dict = fu->getValueMapFromFile(plistFile);
    if (dict.empty()) {
        log("ParticleSystem: cannot read \"%s\"", plistFile.c_str());
        return false;
    }
    // Texture names are relative to the plist's folder.
    std::string dir;
    // dir keeps the trailing slash: "fx/fire.plist" gives "fx/"; a bare file name leaves it empty.
    size_t slash = plistFile.rfind('/');
    if (slash != std::string::npos) dir = plistFile.substr(0, slash + 1);
    return initWithDictionary(dict, dir);
}

bool ParticleSystem::initWithDictionary(ValueMap& dictionary)
{
    return initWithDictionary(dictionary, "");
}

bool ParticleSystem::initWithDictionary(ValueMap& d, const std::string& dirname)
{
    int maxParticles = getInt(d, "maxParticles");
    // Initialising first matters: initWithTotalParticles resets blend function, emitter mode and
    // position type, which the keys below then overwrite. A missing or non-positive maxParticles
    // fails.
    if (maxParticles <= 0 || maxParticles > kMaxParticles || !initWithTotalParticles(maxParticles)) {
        return false;
    }
    _angle = getFloat(d, "angle");
    _angleVar = getFloat(d, "angleVariance");
    _duration = getFloat(d, "duration");
    // The defaults GL_ONE and GL_ONE_MINUS_SRC_ALPHA apply per missing key; setTexture at the end
    // may still change the pair through updateBlendFunc.
    _blendFunc.src = GLenum(getInt(d, "blendFuncSource", GL_ONE));
    _blendFunc.dst = GLenum(getInt(d, "blendFuncDestination", GL_ONE_MINUS_SRC_ALPHA));
    _startColor = Color4F(getFloat(d, "startColorRed"), getFloat(d, "startColorGreen"), getFloat(d, "startColorBlue"),
                          getFloat(d, "startColorAlpha"));
    _startColorVar = Color4F(getFloat(d, "startColorVarianceRed"), getFloat(d, "startColorVarianceGreen"),
                             getFloat(d, "startColorVarianceBlue"), getFloat(d, "startColorVarianceAlpha"));
    _endColor = Color4F(getFloat(d, "finishColorRed"), getFloat(d, "finishColorGreen"), getFloat(d, "finishColorBlue"),
                        getFloat(d, "finishColorAlpha"));
    _endColorVar = Color4F(getFloat(d, "finishColorVarianceRed"), getFloat(d, "finishColorVarianceGreen"),
                           getFloat(d, "finishColorVarianceBlue"), getFloat(d, "finishColorVarianceAlpha"));
    _startSize = getFloat(d, "startParticleSize");
    _startSizeVar = getFloat(d, "startParticleSizeVariance");
    _endSize = getFloat(d, "finishParticleSize");
    _endSizeVar = getFloat(d, "finishParticleSizeVariance");
    _sourcePosition = Vec2(getFloat(d, "sourcePositionx"), getFloat(d, "sourcePositiony"));
    _posVar = Vec2(getFloat(d, "sourcePositionVariancex"), getFloat(d, "sourcePositionVariancey"));
    _startSpin = getFloat(d, "rotationStart");
    _startSpinVar = getFloat(d, "rotationStartVariance");
    _endSpin = getFloat(d, "rotationEnd");
    _endSpinVar = getFloat(d, "rotationEndVariance");
    // Only emitterType 1 selects radius mode; any other value, or none, gives gravity mode, and
    // only the chosen mode's keys are read.
    _emitterMode = getInt(d, "emitterType") == 1 ? Mode::RADIUS : Mode::GRAVITY;
    if (_emitterMode == Mode::GRAVITY) {
        modeA.gravity = Vec2(getFloat(d, "gravityx"), getFloat(d, "gravityy"));
        modeA.speed = getFloat(d, "speed");
        modeA.speedVar = getFloat(d, "speedVariance");
        modeA.radialAccel = getFloat(d, "radialAcceleration");
        modeA.radialAccelVar = getFloat(d, "radialAccelVariance");
        modeA.tangentialAccel = getFloat(d, "tangentialAcceleration");
        modeA.tangentialAccelVar = getFloat(d, "tangentialAccelVariance");
        auto it = d.find("rotationIsDir");
        // rotationIsDir is false unless the key is present and true.
        modeA.rotationIsDir = it != d.end() && it->second.asBool();
    } else {
        modeB.startRadius = getFloat(d, "maxRadius");
        modeB.startRadiusVar = getFloat(d, "maxRadiusVariance");
        // The plist's maxRadius becomes the start radius and its minRadius the end radius.
        modeB.endRadius = getFloat(d, "minRadius");
        modeB.endRadiusVar = getFloat(d, "minRadiusVariance");
        modeB.rotatePerSecond = getFloat(d, "rotatePerSecond");
        modeB.rotatePerSecondVar = getFloat(d, "rotatePerSecondVariance");
    }
    _life = getFloat(d, "particleLifespan");
    _lifeVar = getFloat(d, "particleLifespanVariance");
    // A rate that keeps the pool full: 300 particles living 2 on average gives 150 per second; a
    // life of 0 gives rate 0, and update then never emits.
    _emissionRate = _life > 0 ? float(_totalParticles) / _life : 0.0f;
    // −1 swaps top and bottom texture coordinates in initTexCoordsFromRect; a missing key means 1.
    _yCoordFlipped = getInt(d, "yCoordFlipped", 1);

    std::string textureName = getString(d, "textureFileName");
    // With dirname "fx/": "smoke.png" becomes "fx/smoke.png", "img/smoke.png" becomes
    // "fx/smoke.png", and "fx/smoke.png" stays as is; an empty dirname keeps the name unchanged.
    size_t slash = textureName.rfind('/');
    if (slash != std::string::npos) {
        std::string textureDir = textureName.substr(0, slash + 1);
        if (!dirname.empty() && textureDir != dirname) textureName = dirname + textureName.substr(slash + 1);
    } else if (!dirname.empty() && !textureName.empty()) {
        textureName = dirname + textureName;
    }
    Texture2D* tex = nullptr;
    // A texture file that exists is used before any embedded data.
    if (!textureName.empty() && FileUtils::getInstance()->isFileExist(textureName))
        tex = TextureCache::getInstance()->addImage(textureName);
    if (!tex) {
        // The texture may travel inside the plist, as base64 of gzip- or zlib-compressed data of
        // an image in any format Image reads. Uncompressed image data is not accepted there.
        std::string data = getString(d, "textureImageData");
        std::vector<unsigned char> packed, raw;
        if (data.empty()) {
            // nothing embedded
        } else if (!decodeBase64(data, &packed)) {
            log("ParticleSystem: textureImageData of \"%s\" is no base64 text", _plistFile.c_str());
        } else if (!ZipUtils::inflateMemory(packed.data(), packed.size(), &raw)) {
            log("ParticleSystem: textureImageData of \"%s\" is no gzip or zlib data", _plistFile.c_str());
        } else {
            auto* image = new Image();
            // The cache key is the texture name, or the plist path plus "#texture" when none is
            // given, so each plist's embedded image gets its own entry.
            if (image->initWithImageData(raw.data(), ssize_t(raw.size())))
                tex = TextureCache::getInstance()->addImage(image, textureName.empty() ? _plistFile + "#texture" : textureName);
            else
                log("ParticleSystem: the image in textureImageData of \"%s\" cannot be decoded", _plistFile.c_str());
            image->release();
        }
    }
    // Without any texture the whole initialisation fails, although the settings were already read.
    if (!tex) {
        log("ParticleSystem: no texture for \"%s\"", _plistFile.c_str());
        return false;
    }
    // setTexture also runs updateBlendFunc and writes texture coordinates into every quad.
    setTexture(tex);
    return true;
}

bool ParticleSystem::initWithTotalParticles(int numberOfParticles)
{
    // Counts above kMaxParticles are refused with a log; zero or negative counts fail without one
    // after Node::init.
    if (numberOfParticles > kMaxParticles) {
        log("ParticleSystem: %d particles are too many (at most %d)", numberOfParticles, kMaxParticles);
        return false;
    }
    if (!Node::init() || numberOfParticles <= 0) return false;
    _totalParticles = numberOfParticles;
    // One particle record and one quad per slot; both arrays keep the same length, which
    // updateQuadWithParticle relies on when it indexes quads by particle slot.
    _particles.assign(size_t(numberOfParticles), tParticle());
    _quads.assign(size_t(numberOfParticles), V3F_C4B_T2F_Quad());
    _isActive = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _positionType = PositionType::FREE;
    _emitterMode = Mode::GRAVITY;
    _isAutoRemoveOnFinish = false;
    _particleCount = 0;
    _elapsed = 0;
    _emitCounter = 0;
    // A shader without model-view-projection; draw hands the node's transform to the quad command
    // instead.
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void ParticleSystem::setTotalParticles(int total)
{
    // Out-of-range totals are ignored. Growing keeps the live particles; shrinking drops those
    // past the new total and lowers the live count to match.
    if (total <= 0 || total > kMaxParticles) return;
    _totalParticles = total;
    _particles.resize(size_t(total));
    _quads.resize(size_t(total));
    _particleCount = std::min(_particleCount, total);
    // New quads need the texture's coordinates like the others.
    if (_texture) initTexCoordsFromRect(_texRect);
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    // The update runs at priority 1 while on stage; onExit unschedules it, so a system off stage
    // neither emits nor ages.
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::addParticle()
{
    // Appends at the end of the live range; a full pool drops the request.
    if (isFull()) return;
    initParticle(&_particles[size_t(_particleCount)]);
    ++_particleCount;
}

void ParticleSystem::initParticle(tParticle* p)
{
    // Life never goes below 0; such a particle is removed on its first update.
    p->timeToLive = std::max(0.0f, _life + _lifeVar * randomMinus1To1());
    p->pos.x = _sourcePosition.x + _posVar.x * randomMinus1To1();
    p->pos.y = _sourcePosition.y + _posVar.y * randomMinus1To1();

    Color4F start(clamp01(_startColor.r + _startColorVar.r * randomMinus1To1()),
                  clamp01(_startColor.g + _startColorVar.g * randomMinus1To1()),
                  clamp01(_startColor.b + _startColorVar.b * randomMinus1To1()),
                  clamp01(_startColor.a + _startColorVar.a * randomMinus1To1()));
    Color4F end(clamp01(_endColor.r + _endColorVar.r * randomMinus1To1()),
                clamp01(_endColor.g + _endColorVar.g * randomMinus1To1()),
                clamp01(_endColor.b + _endColorVar.b * randomMinus1To1()),
                clamp01(_endColor.a + _endColorVar.a * randomMinus1To1()));
    p->color = start;
    // Each delta spreads its change over the particle's life, with 1 used for a life of 0 to avoid
    // dividing by zero. Start alpha 1, end alpha 0 and life 2 give deltaColor.a = −0.5 per unit of
    // dt.
    const float ttl = p->timeToLive > 0 ? p->timeToLive : 1.0f;
    p->deltaColor = Color4F((end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl, (end.a - start.a) / ttl);

    float startS = std::max(0.0f, _startSize + _startSizeVar * randomMinus1To1());
    p->size = startS;
    // The equal-size sentinel skips the random end size and keeps the size constant.
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        p->deltaSize = 0;
    } else {
        float endS = std::max(0.0f, _endSize + _endSizeVar * randomMinus1To1());
        p->deltaSize = (endS - startS) / ttl;
    }
    float startA = _startSpin + _startSpinVar * randomMinus1To1();
    float endA = _endSpin + _endSpinVar * randomMinus1To1();
    p->rotation = startA;
    p->deltaRotation = (endA - startA) / ttl;

    // startPos records where the emitter was at birth, in world space for FREE and as the node
    // position for RELATIVE; update subtracts the emitter's later movement with it.
    if (_positionType == PositionType::FREE) p->startPos = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == PositionType::RELATIVE) p->startPos = _position;

    float a = CC_DEGREES_TO_RADIANS(_angle + _angleVar * randomMinus1To1());
    if (_emitterMode == Mode::GRAVITY) {
        Vec2 v(std::cos(a), std::sin(a));
        float s = modeA.speed + modeA.speedVar * randomMinus1To1();
        p->modeA.dir = v * s;
        p->modeA.radialAccel = modeA.radialAccel + modeA.radialAccelVar * randomMinus1To1();
        p->modeA.tangentialAccel = modeA.tangentialAccel + modeA.tangentialAccelVar * randomMinus1To1();
        // Rotation follows the velocity: atan2 in degrees, negated because quads turn by
        // −rotation; velocity (0, 1) gives −90.
        if (modeA.rotationIsDir) p->rotation = -CC_RADIANS_TO_DEGREES(std::atan2(p->modeA.dir.y, p->modeA.dir.x));
    } else {
        float startRadius = modeB.startRadius + modeB.startRadiusVar * randomMinus1To1();
        float endRadius = modeB.endRadius + modeB.endRadiusVar * randomMinus1To1();
        p->modeB.radius = startRadius;
        // The radius change is 0 when the base endRadius is the equal-radius sentinel; the check
        // uses the base value, not the varied one.
        p->modeB.deltaRadius = modeB.endRadius == START_RADIUS_EQUAL_TO_END_RADIUS ? 0 : (endRadius - startRadius) / ttl;
        p->modeB.angle = a;
        // The stored value is in radians, converted from the per-second degrees of the setting.
        p->modeB.degreesPerSecond = CC_DEGREES_TO_RADIANS(modeB.rotatePerSecond + modeB.rotatePerSecondVar * randomMinus1To1());
    }
}

void ParticleSystem::stopSystem()
{
    _isActive = false;
    // Setting elapsed to duration keeps the duration check from firing again; live particles keep
    // running until their life ends.
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem()
{
    _isActive = true;
    _elapsed = 0;
    // Emission restarts, and zero life makes the next update remove every current particle.
    for (int i = 0; i < _particleCount; ++i) _particles[size_t(i)].timeToLive = 0;
}

void ParticleSystem::update(float dt)
{
    if (_isActive && _emissionRate > 0) {
        const float rate = 1.0f / _emissionRate;
        if (_particleCount < _totalParticles) _emitCounter += dt;
        // One particle per full 1/rate interval gathered: rate 83.3 gives 0.012; a dt of 0.0167
        // adds one particle and keeps 0.0047 for the next frame. Time is gathered only while the
        // pool has room.
        while (_particleCount < _totalParticles && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        _elapsed += dt;
        // A finite duration that has passed stops emission; DURATION_INFINITY never does.
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }
    // _particleIdx is both the loop cursor and the quad slot updateQuadWithParticle writes; after
    // the loop it equals the live count that draw submits.
    _particleIdx = 0;
    Vec2 currentPosition = Vec2::ZERO;
    if (_positionType == PositionType::FREE) currentPosition = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == PositionType::RELATIVE) currentPosition = _position;

    while (_particleIdx < _particleCount) {
        tParticle* p = &_particles[size_t(_particleIdx)];
        p->timeToLive -= dt;
        if (p->timeToLive > 0) {
            if (_emitterMode == Mode::GRAVITY) {
                Vec2 radial = Vec2::ZERO;
                // The radial direction points from the origin through the particle; at the origin
                // it stays zero so no zero vector is normalised.
                if (p->pos.x != 0 || p->pos.y != 0) radial = p->pos.getNormalized();
                Vec2 tangential = radial;
                radial = radial * p->modeA.radialAccel;
                // Turns the radial unit vector 90° counter-clockwise: (x, y) becomes (−y, x).
                float newy = tangential.x;
                tangential.x = -tangential.y;
                tangential.y = newy;
                tangential = tangential * p->modeA.tangentialAccel;
                // Acceleration changes the velocity, then the velocity moves the position, each
                // over dt.
                Vec2 tmp = (radial + tangential + modeA.gravity) * dt;
                p->modeA.dir = p->modeA.dir + tmp;
                p->pos = p->pos + p->modeA.dir * dt;
            } else {
                p->modeB.angle += p->modeB.degreesPerSecond * dt;
                p->modeB.radius += p->modeB.deltaRadius * dt;
                // Radius mode places the particle on a circle around the origin, on the side
                // opposite its angle.
                p->pos.x = -std::cos(p->modeB.angle) * p->modeB.radius;
                p->pos.y = -std::sin(p->modeB.angle) * p->modeB.radius;
            }
            p->color.r += p->deltaColor.r * dt;
            p->color.g += p->deltaColor.g * dt;
            p->color.b += p->deltaColor.b * dt;
            p->color.a += p->deltaColor.a * dt;
            p->size = std::max(0.0f, p->size + p->deltaSize * dt);
            p->rotation += p->deltaRotation * dt;
            Vec2 newPos = p->pos;
            // For FREE and RELATIVE the emitter's movement since birth is subtracted: an emitter
            // that moved 50 right leaves the particle drawn 50 left in local space, so it stays
            // put in world or parent space. Other position types draw the position unchanged, so
            // particles move with the node.
            if (_positionType == PositionType::FREE || _positionType == PositionType::RELATIVE)
                newPos = p->pos - (currentPosition - p->startPos);
            updateQuadWithParticle(p, newPos);
            ++_particleIdx;
        } else {
            // A dead particle is replaced by the last live one and the index is not advanced, so
            // the moved particle is updated in this same pass; particle order is not kept.
            if (_particleIdx != _particleCount - 1) _particles[size_t(_particleIdx)] = _particles[size_t(_particleCount - 1)];
            --_particleCount;
            // The system removes itself once the last particle dies after emission stopped, and
            // returns at once so no further work runs on the removed node.
            if (_particleCount == 0 && _isAutoRemoveOnFinish && !_isActive) {
                unscheduleUpdate();
                if (_parent) _parent->removeChild(this, true);
                return;
            }
        }
    }
}

void ParticleSystem::updateQuadWithParticle(tParticle* p, const Vec2& pos)
{
    V3F_C4B_T2F_Quad& quad = _quads[size_t(_particleIdx)];
    const float r = clamp01(p->color.r), g = clamp01(p->color.g), b = clamp01(p->color.b), a = clamp01(p->color.a);
    // With opacityModifyRGB the colour is premultiplied by alpha: red 1 with alpha 0.5 stores 127
    // for both red and alpha.
    Color4B color = _opacityModifyRGB ? Color4B(GLubyte(r * a * 255), GLubyte(g * a * 255), GLubyte(b * a * 255), GLubyte(a * 255))
                                      : Color4B(GLubyte(r * 255), GLubyte(g * 255), GLubyte(b * 255), GLubyte(a * 255));
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;
    const float half = p->size / 2;
    if (p->rotation != 0) {
        const float x1 = -half, y1 = -half, x2 = half, y2 = half;
        // Each corner of the size × size square is turned about pos by −rotation degrees.
        const float rad = -CC_DEGREES_TO_RADIANS(p->rotation);
        const float cr = std::cos(rad), sr = std::sin(rad);
        quad.bl.vertices = Vec3(x1 * cr - y1 * sr + pos.x, x1 * sr + y1 * cr + pos.y, 0);
        quad.br.vertices = Vec3(x2 * cr - y1 * sr + pos.x, x2 * sr + y1 * cr + pos.y, 0);
        quad.tr.vertices = Vec3(x2 * cr - y2 * sr + pos.x, x2 * sr + y2 * cr + pos.y, 0);
        quad.tl.vertices = Vec3(x1 * cr - y2 * sr + pos.x, x1 * sr + y2 * cr + pos.y, 0);
    } else {
        quad.bl.vertices = Vec3(pos.x - half, pos.y - half, 0);
        quad.br.vertices = Vec3(pos.x + half, pos.y - half, 0);
        quad.tl.vertices = Vec3(pos.x - half, pos.y + half, 0);
        quad.tr.vertices = Vec3(pos.x + half, pos.y + half, 0);
    }
}

void ParticleSystem::setTexture(Texture2D* texture)
{
    // The rect covers the whole texture in points; null gives an empty rect, and with it the
    // default coordinates.
    setTextureWithRect(texture, texture ? Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height) : Rect());
}

void ParticleSystem::setTextureWithRect(Texture2D* texture, const Rect& rect)
{
    // The new texture is retained before the old one is released, so setting the same texture
    // twice keeps it; blend and coordinates are refreshed even when it is unchanged.
    if (_texture != texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(_texture);
        _texture = texture;
    }
    updateBlendFunc();
    initTexCoordsFromRect(rect);
}

void ParticleSystem::setDisplayFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame || !spriteFrame->getTexture()) return;
    // Only the frame's texture is taken, compared by GL name, and its whole area is used; the
    // frame's rect plays no part.
    if (!_texture || spriteFrame->getTexture()->getName() != _texture->getName()) setTexture(spriteFrame->getTexture());
}

void ParticleSystem::initTexCoordsFromRect(const Rect& pointRect)
{
    _texRect = pointRect;
    // These defaults map the whole texture; they apply when there is no texture or the rect is
    // empty.
    float left = 0, bottom = 1, right = 1, top = 0;
    if (_texture && _texture->getPixelsWide() > 0 && _texture->getPixelsHigh() > 0 && pointRect.size.width > 0 &&
        pointRect.size.height > 0) {
        // Points to pixels, then to the texture's 0..1 range.
        const float scale = Director::getInstance()->getContentScaleFactor();
        // Example: a 128-pixel-wide texture, scale 2, rect x 0 and width 64 points give left 0 and
        // right 64 × 2 / 128 = 1.
        const float wide = float(_texture->getPixelsWide());
        const float high = float(_texture->getPixelsHigh());
        left = pointRect.origin.x * scale / wide;
        right = left + pointRect.size.width * scale / wide;
        top = pointRect.origin.y * scale / high;
        bottom = top + pointRect.size.height * scale / high;
    }
    // yCoordFlipped −1 mirrors the image vertically.
    if (_yCoordFlipped == -1) std::swap(top, bottom);
    // Every quad, live or not, gets the same coordinates; the simulation later writes only colours
    // and vertices.
    for (auto& q : _quads) {
        q.bl.texCoords = Tex2F(left, bottom);
        q.br.texCoords = Tex2F(right, bottom);
        q.tl.texCoords = Tex2F(left, top);
        q.tr.texCoords = Tex2F(right, top);
    }
}

void ParticleSystem::hideParticleQuad(int index)
{
    // Out-of-range indexes are ignored; collapsing all four corners to one point shows nothing
    // until the particle's next update rewrites the quad.
    if (index < 0 || size_t(index) >= _quads.size()) return;
    V3F_C4B_T2F_Quad& quad = _quads[size_t(index)];
    quad.bl.vertices = quad.br.vertices = quad.tl.vertices = quad.tr.vertices = Vec3(0, 0, 0);
}

void ParticleSystem::updateBlendFunc()
{
    // Only the ALPHA_PREMULTIPLIED blend is adjusted: a premultiplied texture keeps it with
    // premultiplied colours, any other texture gets ALPHA_NON_PREMULTIPLIED. Every other blend
    // leaves colours unmultiplied, and without a texture nothing changes.
    if (!_texture) return;
    _opacityModifyRGB = false;
    if (_blendFunc == BlendFunc::ALPHA_PREMULTIPLIED) {
        if (_texture->hasPremultipliedAlpha()) _opacityModifyRGB = true;
        else _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc)
{
    // Only a change runs updateBlendFunc, which may replace the new value again.
    if (_blendFunc != blendFunc) {
        _blendFunc = blendFunc;
        updateBlendFunc();
    }
}

bool ParticleSystem::isBlendAdditive() const
{
    // True only for the exact pair GL_SRC_ALPHA, GL_ONE.
    return _blendFunc.src == GL_SRC_ALPHA && _blendFunc.dst == GL_ONE;
}

void ParticleSystem::setBlendAdditive(bool additive)
{
    // Unlike setBlendFunc this leaves opacityModifyRGB as it was.
    if (additive) {
        _blendFunc = BlendFunc::ADDITIVE;
    } else {
        // Without a texture the premultiplied alpha blend is chosen.
        _blendFunc = _texture && !_texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                                    : BlendFunc::ALPHA_PREMULTIPLIED;
    }
}

void ParticleSystem::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    // Nothing is drawn without texture, shader or live quads.
    if (!_texture || !_glProgram || _particleIdx <= 0) return;
    // A batched system draws with its batch node's blending.
    const BlendFunc blend = _batchNode ? _batchNode->getBlendFunc() : _blendFunc;
    // Only the first _particleIdx quads, which the last update filled, are submitted with the
    // node's transform.
    _quadCommand.init(_globalZOrder, _texture->getName(), _glProgram, blend, _quads.data(), _particleIdx, transform);
    _quadCommand.setGLProgramState(getGLProgramStateWithValues());
    renderer->addCommand(&_quadCommand);
}

ParticleSystemQuad* ParticleSystemQuad::create()
{
    auto* p = new ParticleSystemQuad();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& filename)
{
    auto* p = new ParticleSystemQuad();
    if (p->initWithFile(filename)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::create(ValueMap& dictionary)
{
    auto* p = new ParticleSystemQuad();
    if (p->initWithDictionary(dictionary)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int n)
{
    auto* p = new ParticleSystemQuad();
    if (p->initWithTotalParticles(n)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

std::string ParticleSystemQuad::getDescription() const
{
    // Tag and particle capacity, e.g. "<ParticleSystemQuad | Tag = 3, Total Particles = 250>".
    return "<ParticleSystemQuad | Tag = " + std::to_string(_tag) + ", Total Particles = " + std::to_string(_totalParticles) + ">";
}

} // namespace cocos2d
