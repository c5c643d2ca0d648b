#pragma once
// Effects on the tiles of a TiledGrid3D, with the engine's formulas: shaking and shattered tiles,
// shuffling, fading tiles out from a corner or an edge, turning tiles off in random order, waves
// and jumps in depth, and splitting rows or columns off the window.
#include <vector>

#include "2d/CCActionGrid.h"

namespace cocos2d {

// Every corner of every tile off by a random whole number in [-range, range) each frame.
class ShakyTiles3D : public TiledGrid3DAction {
public:
    static ShakyTiles3D* create(float duration, const Size& gridSize, int range, bool shakeZ);
    virtual ShakyTiles3D* clone() const override;
    virtual void update(float time) override;

protected:
    ShakyTiles3D() : _randrange(0), _shakeZ(false) {}
    int _randrange;
    bool _shakeZ;
};

// The same once, on the first frame: the tiles stay shattered.
class ShatteredTiles3D : public TiledGrid3DAction {
public:
    static ShatteredTiles3D* create(float duration, const Size& gridSize, int range, bool shatterZ);
    virtual ShatteredTiles3D* clone() const override;
    virtual void update(float time) override;

protected:
    ShatteredTiles3D() : _randrange(0), _once(false), _shatterZ(false) {}
    int _randrange;
    bool _once;
    bool _shatterZ;
};

// Moves every tile to a place of a random permutation (the C library's, seeded with `seed` unless
// it is (unsigned) -1), in whole points.
class ShuffleTiles : public TiledGrid3DAction {
public:
    static ShuffleTiles* create(float duration, const Size& gridSize, unsigned int seed);
    // How far (in tiles) the tile at `pos` travels.
    Size getDelta(const Size& pos) const;
    virtual ShuffleTiles* clone() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

protected:
    ShuffleTiles() : _seed(0) {}
    unsigned int _seed;
    std::vector<unsigned int> _tilesOrder;
    std::vector<Size> _deltas;
};

// Tiles shrink to their centres and vanish in a wave that runs from the bottom left corner towards
// the top right one; the kinds below run towards the bottom left, upwards and downwards.
class FadeOutTRTiles : public TiledGrid3DAction {
public:
    static FadeOutTRTiles* create(float duration, const Size& gridSize);
    // How much of tile `pos` is left at `time`: 0 gone, 1 or more whole.
    virtual float testFunc(const Size& pos, float time);
    void turnOnTile(const Vec2& pos);
    void turnOffTile(const Vec2& pos);
    virtual void transformTile(const Vec2& pos, float distance);
    virtual FadeOutTRTiles* clone() const override;
    virtual void update(float time) override;

protected:
    FadeOutTRTiles() {}
};

class FadeOutBLTiles : public FadeOutTRTiles {
public:
    static FadeOutBLTiles* create(float duration, const Size& gridSize);
    virtual float testFunc(const Size& pos, float time) override;
    virtual FadeOutBLTiles* clone() const override;

protected:
    FadeOutBLTiles() {}
};

// Rows shrink in height only, the bottom row first.
class FadeOutUpTiles : public FadeOutTRTiles {
public:
    static FadeOutUpTiles* create(float duration, const Size& gridSize);
    virtual float testFunc(const Size& pos, float time) override;
    virtual void transformTile(const Vec2& pos, float distance) override;
    virtual FadeOutUpTiles* clone() const override;

protected:
    FadeOutUpTiles() {}
};

class FadeOutDownTiles : public FadeOutUpTiles {
public:
    static FadeOutDownTiles* create(float duration, const Size& gridSize);
    virtual float testFunc(const Size& pos, float time) override;
    virtual FadeOutDownTiles* clone() const override;

protected:
    FadeOutDownTiles() {}
};

// Turns tiles off one by one in a random order (seeded as ShuffleTiles is; 0 without a seed).
class TurnOffTiles : public TiledGrid3DAction {
public:
    static TurnOffTiles* create(float duration, const Size& gridSize);
    static TurnOffTiles* create(float duration, const Size& gridSize, unsigned int seed);
    void turnOnTile(const Vec2& pos);
    void turnOffTile(const Vec2& pos);
    virtual TurnOffTiles* clone() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

protected:
    TurnOffTiles() : _seed(0) {}
    unsigned int _seed;
    std::vector<unsigned int> _tilesOrder;
};

// Every tile rises and falls in one piece with the wave at its bottom left corner.
class WavesTiles3D : public TiledGrid3DAction {
public:
    static WavesTiles3D* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() const { return _amplitudeRate; }
    void setAmplitudeRate(float rate) { _amplitudeRate = rate; }
    virtual WavesTiles3D* clone() const override;
    virtual void update(float time) override;

protected:
    WavesTiles3D() : _waves(0), _amplitude(0), _amplitudeRate(1) {}
    unsigned int _waves;
    float _amplitude;
    float _amplitudeRate;
};

// Tiles jump in depth, neighbours in opposite phase (a chequerboard).
class JumpTiles3D : public TiledGrid3DAction {
public:
    static JumpTiles3D* create(float duration, const Size& gridSize, unsigned int numberOfJumps, float amplitude);
    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() const { return _amplitudeRate; }
    void setAmplitudeRate(float rate) { _amplitudeRate = rate; }
    virtual JumpTiles3D* clone() const override;
    virtual void update(float time) override;

protected:
    JumpTiles3D() : _jumps(0), _amplitude(0), _amplitudeRate(1) {}
    unsigned int _jumps;
    float _amplitude;
    float _amplitudeRate;
};

// `rows` rows slide out of the window, alternately left (even rows) and right.
class SplitRows : public TiledGrid3DAction {
public:
    static SplitRows* create(float duration, unsigned int rows);
    virtual SplitRows* clone() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

protected:
    SplitRows() : _rows(0) {}
    unsigned int _rows;
    Size _winSize;
};

// `cols` columns slide out, alternately down (even columns) and up.
class SplitCols : public TiledGrid3DAction {
public:
    static SplitCols* create(float duration, unsigned int cols);
    virtual SplitCols* clone() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

protected:
    SplitCols() : _cols(0) {}
    unsigned int _cols;
    Size _winSize;
};

} // namespace cocos2d
