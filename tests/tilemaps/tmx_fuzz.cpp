// libFuzzer target: TMX maps. The input is the map's text; its tile set image ("tiles.png", a
// 4 x 4 tile set of 8-pixel tiles) and an external tile set ("set.tsx") are written once, so
// that inputs reach the layers' tiles. Every layer made is then read and edited.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cocos2d.h"

using namespace cocos2d;

namespace {

const std::string& prepareResources()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/tulsk-fuzz-tmx-XXXXXX";
        const char* made = mkdtemp(pattern);
        const std::string path = made ? std::string(made) : std::string("/tmp");
        std::vector<unsigned char> pixels(32 * 32 * 4, 200);
        auto* image = new Image();
        image->initWithRawData(pixels.data(), ssize_t(pixels.size()), 32, 32, 8, false);
        image->saveToFile(path + "/tiles.png", false);
        image->release();
        FILE* tsx = fopen((path + "/set.tsx").c_str(), "w");
        if (tsx) {
            fputs(
                "<tileset name=\"ext\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\"/>"
                "<tile id=\"1\"><properties><property name=\"p\" value=\"v\"/></properties></tile></tileset>",
                tsx);
            fclose(tsx);
        }
        FileUtils::setResourceRoot(path + "/");
        FileUtils::destroyInstance();
        Director::getInstance()->setOpenGLView(GLView::createNull("fuzz", Size(960, 640)));
        return path;
    }();
    return dir;
}

// Reads and changes a layer where its tiles are, and just outside.
void exercise(TMXLayer* layer)
{
    const Size size = layer->getLayerSize();
    const float w = std::min(size.width, 64.0f), h = std::min(size.height, 64.0f);
    const Vec2 places[] = {Vec2(0, 0), Vec2(w - 1, h - 1), Vec2(w / 2, h / 2), Vec2(w, 0), Vec2(-1, 0)};
    uint32_t n = 0;
    for (const Vec2& at : places) {
        TMXTileFlags flags;
        layer->getTileGIDAt(at, &flags);
        if (Sprite* tile = layer->getTileAt(at)) tile->setPosition(Vec2(3, 4));
        layer->getPositionAt(at);
        ++n;
        layer->setTileGID(n, at, TMXTileFlags(n % 2 ? kTMXTileDiagonalFlag : 0));
        layer->setTileGID(n + 20, at);
    }
    layer->updateTransform();
    for (Node* child : layer->getChildren()) child->updateTransform();
    layer->removeTileAt(Vec2(0, 0));
    layer->getProperty("cc_vertexz");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = prepareResources();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (TMXTiledMap* map = TMXTiledMap::createWithXML(text, dir)) {
        map->retain();
        for (Node* child : map->getChildren())
            if (auto* layer = dynamic_cast<TMXLayer*>(child)) exercise(layer);
        for (TMXObjectGroup* group : map->getObjectGroups()) {
            group->getObject("hero");
            group->getProperty("team");
        }
        map->getPropertiesForGID(1);
        map->release();
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
