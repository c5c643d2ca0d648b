#include "renderer/CCRenderer.h"

namespace cocos2d {

Renderer::Renderer() : _drawnBatches(0), _drawnVertices(0) {}

Renderer::~Renderer() {}

void Renderer::initGLView() {}

void Renderer::clear() {}

void Renderer::render()
{
    _drawnBatches = 0;
    _drawnVertices = 0;
}

} // namespace cocos2d
