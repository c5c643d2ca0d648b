/*
 * Keeps a retained list of layers and shows one of them as a child. addLayer retains each layer,
 * and switchTo removes the current child and adds the chosen one. switchToAndReleaseMe also
 * releases the current layer and leaves a null slot in its place.
 */
#include "2d/CCLayerMultiplex.h"

namespace cocos2d {

LayerMultiplex* LayerMultiplex::create()
{
    return createWithArray(Vector<Layer*>());
}

LayerMultiplex* LayerMultiplex::createWithArray(const Vector<Layer*>& layers)
{
    auto* multiplex = new LayerMultiplex();
    if (!multiplex->initWithArray(layers)) {
        delete multiplex;
        return nullptr;
    }
    multiplex->autorelease();
    return multiplex;
}

LayerMultiplex* LayerMultiplex::createWithLayer(Layer* layer)
{
    Vector<Layer*> layers;
    if (layer) layers.pushBack(layer);
    return createWithArray(layers);
}

LayerMultiplex::~LayerMultiplex()
{
    // Slots emptied by switchToAndReleaseMe are null, and their layers were already released
    // there.
    for (Layer* layer : _layers) CC_SAFE_RELEASE(layer);
}

bool LayerMultiplex::initWithArray(const Vector<Layer*>& layers)
{
    if (!Layer::init()) return false;
    for (Layer* layer : layers) addLayer(layer);
    _enabledLayer = 0;
    if (!_layers.empty()) addChild(_layers[0]);
    return true;
}

void LayerMultiplex::addLayer(Layer* layer)
{
    if (!layer) return;
    layer->retain();
    _layers.push_back(layer);
}

void LayerMultiplex::show(int n)
{
    _enabledLayer = n;
    // A slot emptied earlier is skipped, so the index changes but no layer appears.
    if (_layers[size_t(n)]) addChild(_layers[size_t(n)]);
}

void LayerMultiplex::switchTo(int n)
{
    if (n < 0 || size_t(n) >= _layers.size()) return;
    if (Layer* current = _layers[size_t(_enabledLayer)]) removeChild(current, true);
    show(n);
}

void LayerMultiplex::switchToAndReleaseMe(int n)
{
    if (n < 0 || size_t(n) >= _layers.size()) return;
    if (Layer* current = _layers[size_t(_enabledLayer)]) {
        removeChild(current, true);
        // The slot is nulled so that the destructor and later switches do not remove or release
        // this layer again.
        _layers[size_t(_enabledLayer)] = nullptr;
        current->release();
    }
    show(n);
}

std::string LayerMultiplex::getDescription() const
{
    return "<LayerMultiplex | Tag = " + std::to_string(_tag) + ", Layers = " + std::to_string(_layers.size()) + ">";
}

} // namespace cocos2d
