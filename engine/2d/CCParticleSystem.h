#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "2d/CCBlendProtocols.h"
#include "2d/CCNode.h"
#include "base/CCValue.h"
#include "renderer/CCQuadCommand.h"

namespace cocos2d {

class GLProgram;
class ParticleBatchNode;
class SpriteFrame;
class Texture2D;

struct tParticle {
    Vec2 pos;
    Vec2 startPos;
    Color4F color;
    Color4F deltaColor;
    float size;
    float deltaSize;
    float rotation;
    float deltaRotation;
    float timeToLive;
    unsigned int atlasIndex;
    struct {
        Vec2 dir;
        float radialAccel;
        float tangentialAccel;
    } modeA;
    struct {
        float angle;
        float degreesPerSecond;
        float radius;
        float deltaRadius;
    } modeB;
};

// A particle emitter configured from the engine's particle property lists (gravity and radius
// modes, colours, sizes, spins, the texture by file name or embedded as base64 of gzip data),
// drawn as one textured quad per particle.
class ParticleSystem : public Node, public TextureProtocol {
public:
    // The most particles a system may have (from a file or a script); more are refused with a log
    // line before anything is allocated.
    static constexpr int kMaxParticles = 100000;

    enum class Mode { GRAVITY, RADIUS };
    enum class PositionType { FREE, RELATIVE, GROUPED };
    enum { DURATION_INFINITY = -1, START_SIZE_EQUAL_TO_END_SIZE = -1, START_RADIUS_EQUAL_TO_END_RADIUS = -1 };

    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);

    // Random draws of every particle system; tests seed it for repeatable pictures.
    static void setRandomSeed(unsigned int seed);

    void addParticle();
    void initParticle(tParticle* particle);
    void stopSystem();
    void resetSystem();
    bool isFull() const { return _particleCount == _totalParticles; }
    virtual void update(float dt) override;

    bool isAutoRemoveOnFinish() const { return _isAutoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool value) { _isAutoRemoveOnFinish = value; }
    bool isActive() const { return _isActive; }
    int getParticleCount() const { return _particleCount; }
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& pos) { _sourcePosition = pos; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& pos) { _posVar = pos; }
    float getLife() const { return _life; }
    void setLife(float life) { _life = life; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float lifeVar) { _lifeVar = lifeVar; }
    float getAngle() const { return _angle; }
    void setAngle(float angle) { _angle = angle; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float angleVar) { _angleVar = angleVar; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) { _emitterMode = mode; }
    const Vec2& getGravity() const { return modeA.gravity; }
    void setGravity(const Vec2& g) { modeA.gravity = g; }
    float getSpeed() const { return modeA.speed; }
    void setSpeed(float speed) { modeA.speed = speed; }
    float getSpeedVar() const { return modeA.speedVar; }
    void setSpeedVar(float v) { modeA.speedVar = v; }
    float getStartSize() const { return _startSize; }
    void setStartSize(float v) { _startSize = v; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float v) { _startSizeVar = v; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float v) { _endSize = v; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float v) { _endSizeVar = v; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& c) { _startColor = c; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& c) { _startColorVar = c; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& c) { _endColor = c; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& c) { _endColorVar = c; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float v) { _startSpin = v; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float v) { _endSpin = v; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    virtual int getTotalParticles() const { return _totalParticles; }
    virtual void setTotalParticles(int totalParticles);
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }

    // Gravity mode.
    float getTangentialAccel() const { return modeA.tangentialAccel; }
    void setTangentialAccel(float t) { modeA.tangentialAccel = t; }
    float getTangentialAccelVar() const { return modeA.tangentialAccelVar; }
    void setTangentialAccelVar(float t) { modeA.tangentialAccelVar = t; }
    float getRadialAccel() const { return modeA.radialAccel; }
    void setRadialAccel(float t) { modeA.radialAccel = t; }
    float getRadialAccelVar() const { return modeA.radialAccelVar; }
    void setRadialAccelVar(float t) { modeA.radialAccelVar = t; }
    bool getRotationIsDir() const { return modeA.rotationIsDir; }
    void setRotationIsDir(bool t) { modeA.rotationIsDir = t; }
    // Radius mode.
    float getStartRadius() const { return modeB.startRadius; }
    void setStartRadius(float r) { modeB.startRadius = r; }
    float getStartRadiusVar() const { return modeB.startRadiusVar; }
    void setStartRadiusVar(float r) { modeB.startRadiusVar = r; }
    float getEndRadius() const { return modeB.endRadius; }
    void setEndRadius(float r) { modeB.endRadius = r; }
    float getEndRadiusVar() const { return modeB.endRadiusVar; }
    void setEndRadiusVar(float r) { modeB.endRadiusVar = r; }
    float getRotatePerSecond() const { return modeB.rotatePerSecond; }
    void setRotatePerSecond(float d) { modeB.rotatePerSecond = d; }
    float getRotatePerSecondVar() const { return modeB.rotatePerSecondVar; }
    void setRotatePerSecondVar(float d) { modeB.rotatePerSecondVar = d; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float v) { _startSpinVar = v; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float v) { _endSpinVar = v; }

    // An update that moves nothing on: the quads follow the particles as they are now.
    void updateWithNoTime() { update(0.0f); }
    // Called after each update; the quads are drawn straight from memory, so nothing is uploaded.
    virtual void postStep() {}

    // The batch node that draws the system (not retained; null when it draws itself), and where
    // its particles start among the batch's.
    ParticleBatchNode* getBatchNode() const { return _batchNode; }
    void setBatchNode(ParticleBatchNode* batchNode) { _batchNode = batchNode; }
    int getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(int index) { _atlasIndex = index; }
    // Hides one particle's quad until the particle is next drawn.
    void hideParticleQuad(int index);
    // What the system draws now: the quads of its first getDrawnQuadCount() particles.
    const V3F_C4B_T2F_Quad* getDrawnQuads() const { return _quads.data(); }
    int getDrawnQuadCount() const { return std::min(_particleIdx, int(_quads.size())); }

    // The texture, of which only `rect` (in points) is drawn on each particle.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    // A sprite frame's texture (the whole texture, as the engine does).
    void setDisplayFrame(SpriteFrame* spriteFrame);

    virtual Texture2D* getTexture() const override { return _texture; }
    virtual void setTexture(Texture2D* texture) override;
    virtual void setBlendFunc(const BlendFunc& blendFunc) override;
    virtual const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    bool isBlendAdditive() const;
    void setBlendAdditive(bool value);
    virtual bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    virtual void setOpacityModifyRGB(bool value) override { _opacityModifyRGB = value; }

    virtual void onEnter() override;
    virtual void onExit() override;
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    ParticleSystem();
    virtual ~ParticleSystem();
    virtual bool init() override;
    virtual bool initWithFile(const std::string& plistFile);
    virtual bool initWithDictionary(ValueMap& dictionary);
    virtual bool initWithDictionary(ValueMap& dictionary, const std::string& dirname);
    virtual bool initWithTotalParticles(int numberOfParticles);

protected:
    void updateBlendFunc();
    // Texture coordinates of every quad from the rectangle (in points) of the texture.
    void initTexCoordsFromRect(const Rect& pointRect);
    void updateQuadWithParticle(tParticle* particle, const Vec2& newPosition);

    std::string _plistFile;
    float _elapsed;
    struct {
        Vec2 gravity;
        float speed;
        float speedVar;
        float tangentialAccel;
        float tangentialAccelVar;
        float radialAccel;
        float radialAccelVar;
        bool rotationIsDir;
    } modeA;
    struct {
        float startRadius;
        float startRadiusVar;
        float endRadius;
        float endRadiusVar;
        float rotatePerSecond;
        float rotatePerSecondVar;
    } modeB;
    std::vector<tParticle> _particles;
    float _emitCounter;
    int _particleIdx;
    bool _isActive;
    int _particleCount;
    float _duration;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life;
    float _lifeVar;
    float _angle;
    float _angleVar;
    Mode _emitterMode;
    float _startSize;
    float _startSizeVar;
    float _endSize;
    float _endSizeVar;
    Color4F _startColor;
    Color4F _startColorVar;
    Color4F _endColor;
    Color4F _endColorVar;
    float _startSpin;
    float _startSpinVar;
    float _endSpin;
    float _endSpinVar;
    float _emissionRate;
    int _totalParticles;
    Texture2D* _texture;
    BlendFunc _blendFunc;
    bool _opacityModifyRGB;
    int _yCoordFlipped;
    PositionType _positionType;
    bool _isAutoRemoveOnFinish;
    ParticleBatchNode* _batchNode = nullptr;
    int _atlasIndex = 0;
    // The part of the texture drawn on each particle, in points (empty: the whole texture).
    Rect _texRect;

    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _quadCommand;
};

// The quad-drawing particle system the client creates.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* create(const std::string& filename);
    static ParticleSystemQuad* create(ValueMap& dictionary);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    ParticleSystemQuad() {}
    virtual std::string getDescription() const override;
};

} // namespace cocos2d
