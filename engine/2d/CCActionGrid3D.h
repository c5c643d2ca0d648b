#pragma once
// Effects on the shared vertices of a Grid3D: waves in depth, a flip about the vertical or the
// horizontal axis, a lens, ripples, shaking, liquid and plane waves, and a twirl, each with the
// engine's formulas. Amplitudes are in points; `amplitudeRate` scales them (1 by default).
#include "2d/CCActionGrid.h"

namespace cocos2d {

// z += sin(pi * t * waves * 2 + (x + y) * 0.01) * amplitude * rate.
class Waves3D : public Grid3DAction {
public:
    static Waves3D* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() const { return _amplitudeRate; }
    void setAmplitudeRate(float rate) { _amplitudeRate = rate; }
    virtual Waves3D* clone() const override;
    virtual void update(float time) override;

protected:
    Waves3D() : _waves(0), _amplitude(0), _amplitudeRate(1) {}
    unsigned int _waves;
    float _amplitude;
    float _amplitudeRate;
};

// Turns the picture half a turn about its vertical axis (a 1 x 1 grid).
class FlipX3D : public Grid3DAction {
public:
    static FlipX3D* create(float duration);
    virtual FlipX3D* clone() const override;
    virtual void update(float time) override;

protected:
    FlipX3D() {}
};

// The same about the horizontal axis.
class FlipY3D : public FlipX3D {
public:
    static FlipY3D* create(float duration);
    virtual FlipY3D* clone() const override;
    virtual void update(float time) override;

protected:
    FlipY3D() {}
};

// A lens of `radius` points at `position` (in the window's points) that bulges the picture
// (concave: pushes it in); computed again only when the position changes.
class Lens3D : public Grid3DAction {
public:
    static Lens3D* create(float duration, const Size& gridSize, const Vec2& position, float radius);
    float getLensEffect() const { return _lensEffect; }
    void setLensEffect(float lensEffect) { _lensEffect = lensEffect; }
    void setConcave(bool concave) { _concave = concave; }
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position);
    virtual Lens3D* clone() const override;
    virtual void update(float time) override;

protected:
    Lens3D() : _radius(0), _lensEffect(0.7f), _concave(false), _dirty(true) {}
    Vec2 _position;
    float _radius;
    float _lensEffect;
    bool _concave;
    bool _dirty;
};

// Rings of waves in depth around `position`, fading out towards `radius`.
class Ripple3D : public Grid3DAction {
public:
    static Ripple3D* create(float duration, const Size& gridSize, const Vec2& position, float radius,
                            unsigned int waves, float amplitude);
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }
    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() const { return _amplitudeRate; }
    void setAmplitudeRate(float rate) { _amplitudeRate = rate; }
    virtual Ripple3D* clone() const override;
    virtual void update(float time) override;

protected:
    Ripple3D() : _radius(0), _waves(0), _amplitude(0), _amplitudeRate(1) {}
    Vec2 _position;
    float _radius;
    unsigned int _waves;
    float _amplitude;
    float _amplitudeRate;
};

// Every vertex off by a random whole number in [-range, range) each frame (z too with shakeZ).
class Shaky3D : public Grid3DAction {
public:
    static Shaky3D* create(float duration, const Size& gridSize, int range, bool shakeZ);
    virtual Shaky3D* clone() const override;
    virtual void update(float time) override;

protected:
    Shaky3D() : _randrange(0), _shakeZ(false) {}
    int _randrange;
    bool _shakeZ;
};

// Inner vertices swing in x and y with their own position; the border stays.
class Liquid : public Grid3DAction {
public:
    static Liquid* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() const { return _amplitudeRate; }
    void setAmplitudeRate(float rate) { _amplitudeRate = rate; }
    virtual Liquid* clone() const override;
    virtual void update(float time) override;

protected:
    Liquid() : _waves(0), _amplitude(0), _amplitudeRate(1) {}
    unsigned int _waves;
    float _amplitude;
    float _amplitudeRate;
};

// Plane waves: `vertical` moves x with y, `horizontal` moves y with x.
class Waves : public Grid3DAction {
public:
    static Waves* create(float duration, const Size& gridSize, unsigned int waves, float amplitude, bool horizontal,
                         bool vertical);
    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() const { return _amplitudeRate; }
    void setAmplitudeRate(float rate) { _amplitudeRate = rate; }
    virtual Waves* clone() const override;
    virtual void update(float time) override;

protected:
    Waves() : _waves(0), _amplitude(0), _amplitudeRate(1), _vertical(false), _horizontal(false) {}
    unsigned int _waves;
    float _amplitude;
    float _amplitudeRate;
    bool _vertical;
    bool _horizontal;
};

// Turns each vertex about `position` by an angle growing with its distance (in cells) from the
// grid's centre.
class Twirl : public Grid3DAction {
public:
    static Twirl* create(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls,
                         float amplitude);
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }
    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() const { return _amplitudeRate; }
    void setAmplitudeRate(float rate) { _amplitudeRate = rate; }
    virtual Twirl* clone() const override;
    virtual void update(float time) override;

protected:
    Twirl() : _twirls(0), _amplitude(0), _amplitudeRate(1) {}
    Vec2 _position;
    unsigned int _twirls;
    float _amplitude;
    float _amplitudeRate;
};

// Turns the picture like the page of a book, from its bottom right corner.
class PageTurn3D : public Grid3DAction {
public:
    static PageTurn3D* create(float duration, const Size& gridSize);
    virtual GridBase* getGrid() override;
    virtual PageTurn3D* clone() const override;
    virtual void update(float time) override;

protected:
    PageTurn3D() {}
};

// A random whole number in [-range, range) drawn the engine's way; 0 for a range of 0 or less.
int gridRandomOffset(int range);

} // namespace cocos2d
