#pragma once
#include <vector>

#include "2d/CCLayer.h"
#include "base/CCVector.h"

namespace cocos2d {

// Holds several layers and shows one of them at a time as its only layer child (the first at
// the start).
class LayerMultiplex : public Layer {
public:
    static LayerMultiplex* create();
    static LayerMultiplex* createWithArray(const Vector<Layer*>& layers);
    static LayerMultiplex* createWithLayer(Layer* layer);

    void addLayer(Layer* layer);
    // Shows layer n in place of the current one; an index out of range changes nothing.
    void switchTo(int n);
    // The same, and the current layer is dropped for good.
    void switchToAndReleaseMe(int n);
    int getEnabledLayer() const { return _enabledLayer; }

    virtual std::string getDescription() const override;

    LayerMultiplex() : _enabledLayer(0) {}
    virtual ~LayerMultiplex();
    bool initWithArray(const Vector<Layer*>& layers);

protected:
    void show(int n);

    int _enabledLayer;
    std::vector<Layer*> _layers;  // retained; null once dropped
};

} // namespace cocos2d
