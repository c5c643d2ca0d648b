// What a map holds besides its tiles (properties of the map, layers, tiles and object groups;
// objects with their fields; hidden layers; external tile sets), and what bad input gives: a log
// line and an empty or partial map, never a crash or an unbounded allocation.
#include <string>
#include <vector>

#include "tmx_fixture.h"

using namespace cocos2d;

namespace {

// Two object groups, one of them empty, so the map holds two groups. Within "spawns", hero has a
// size and a property of its own, door has a gid but no type, and wall and path carry point lists,
// so each object field is read once.
const char* kObjectGroups = R"(
 <objectgroup name="spawns" x="1" y="2">
  <properties><property name="team" value="red"/></properties>
  <object name="hero" type="player" x="16" y="8" width="8" height="4">
   <properties><property name="speed" value="3"/></properties>
  </object>
  <object name="door" gid="5" x="0" y="24"/>
  <object name="wall" x="0" y="0"><polygon points="0,0 8,0 8,8"/></object>
  <object name="path" x="4" y="4"><polyline points="1,2 3,4"/></object>
 </objectgroup>
 <objectgroup name="empty"/>
)";

// A 4 x 4 map whose first layer keeps tmx::Layer's default name, which the tests look up as
// "ground". The hidden and faint layers exist so that the layer order and the opacity can be
// checked against it.
tmx::Map richMap()
{
    tmx::Map m;
    m.width = 4;
    m.height = 4;
    m.properties = {{"music", "theme.mp3"}, {"level", "3"}};
    tmx::Tileset t;
    // The tile ids are local to the set. With the set's first GID at 1, ids 0 and 4 are read back
    // as GIDs 1 and 5.
    t.tileProperties = {{0, {{"solid", "1"}}}, {4, {{"kind", "water"}, {"speed", "0.5"}}}};
    m.tilesets.push_back(t);
    tmx::Layer ground;
    ground.width = ground.height = 4;
    ground.gids.assign(16, 1);
    ground.properties = {{"depth", "far"}};
    // Each copy keeps ground's 16 GIDs and its depth property. Only the name and the extra layer
    // attributes differ.
    tmx::Layer hidden = ground;
    hidden.name = "hidden";
    hidden.attributes = "visible=\"0\"";
    tmx::Layer faint = ground;
    faint.name = "faint";
    faint.attributes = "opacity=\"0.5\"";
    m.layers = {ground, hidden, faint};
    m.more = kObjectGroups;
    return m;
}

// Every property and object field a script reads, by where it is found.
TEST_F(TmxTest, PropertiesAndObjects)
{
    TMXTiledMap* map = fromXml(richMap());
    ASSERT_NE(map, nullptr) << log();
    TMXObjectGroup* spawns = map->getObjectGroup("spawns");
    ASSERT_NE(spawns, nullptr);
    const ValueMap hero = spawns->getObject("hero");
    const ValueMap door = spawns->getObject("door");
    const ValueMap wall = spawns->getObject("wall");
    const ValueMap path = spawns->getObject("path");
    // Keeps a missing key apart from a key whose value is null. Hero has a gid key holding null,
    // so its row expects "<null>", not "<absent>".
    auto field = [](const ValueMap& object, const char* key) {
        auto it = object.find(key);
        return it == object.end() ? std::string("<absent>") : it->second.isNull() ? "<null>" : it->second.asString();
    };
    // Picks point i from a list of {x, y} maps. The at() calls throw on a missing key or index.
    // Wall's point (8,8) reads back as 16,24, and path's (3,4) as 11,20. Both got the group offset
    // (8,16), y was not flipped, and path's own x=4, y=4 was not added.
    auto point = [](const ValueMap& object, const char* key, size_t i) {
        const ValueVector& points = object.at(key).asValueVector();
        const ValueMap& p = points.at(i).asValueMap();
        return p.at("x").asString() + "," + p.at("y").asString();
    };
    // The group lies 1 tile right and 2 down (8, 16 pixels); the map is 32 pixels high, and an
    // object's y counts up from the map's bottom to its own bottom.
    const struct {
        // The rows trace the y rule. Hero's top is at 8 + 16 = 24 from the map's top and its
        // bottom at 28, so 32 - 28 = 4. Door has no height, so its bottom is its y: 32 - 40 = -8.
        const char* what;
        std::string value, expected;
    } cases[] = {
        {"map property", map->getProperty("music").asString(), "theme.mp3"},
        {"map property as number", std::to_string(map->getProperty("level").asInt()), "3"},
        {"missing map property", map->getProperty("none").isNull() ? "null" : "set", "null"},
        {"map properties", std::to_string(map->getProperties().size()), "2"},
        {"layer property", map->getLayer("ground")->getProperty("depth").asString(), "far"},
        {"tile property of GID 1", map->getPropertiesForGID(1).asValueMap().at("solid").asString(), "1"},
        {"tile property of GID 5", map->getPropertiesForGID(5).asValueMap().at("kind").asString(), "water"},
        {"GID without properties", map->getPropertiesForGID(2).isNull() ? "null" : "set", "null"},
        {"group property", spawns->getProperty("team").asString(), "red"},
        {"group offset",
         std::to_string(int(spawns->getPositionOffset().x)) + "," + std::to_string(int(spawns->getPositionOffset().y)),
         "8,16"},
        {"groups", std::to_string(map->getObjectGroups().size()), "2"},
        {"objects", std::to_string(spawns->getObjects().size()), "4"},
        {"hero name", field(hero, "name"), "hero"},
        {"hero type", field(hero, "type"), "player"},
        {"hero x", field(hero, "x"), "24"},
        {"hero y", field(hero, "y"), std::to_string(32 - (8 + 16) - 4)},
        {"hero width", field(hero, "width"), "8"},
        {"hero height", field(hero, "height"), "4"},
        {"hero property", field(hero, "speed"), "3"},
        {"hero gid", field(hero, "gid"), "<null>"},
        {"door gid", field(door, "gid"), "5"},
        {"door y", field(door, "y"), std::to_string(32 - (24 + 16))},
        {"door type", field(door, "type"), "<null>"},
        {"wall polygon", point(wall, "points", 2), "16,24"},
        {"path polyline", point(path, "polylinePoints", 1), "11,20"},
        {"missing object", std::to_string(spawns->getObject("nobody").size()), "0"},
        {"missing group", map->getObjectGroup("nothing") ? "found" : "null", "null"},
    };
    // Every value was computed while the array was built, so a throwing lookup fails the whole
    // test before any row is compared.
    for (const auto& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
}

// A hidden layer is not made; the others keep the file's order as z order and tag; a layer's
// opacity goes into its tiles.
TEST_F(TmxTest, LayersInFileOrder)
{
    TMXTiledMap* map = fromXml(richMap());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getLayer("hidden"), nullptr);
    // Two children, not three: the layer with visible="0" is skipped.
    ASSERT_EQ(map->getChildrenCount(), 2);
    TMXLayer* ground = map->getLayer("ground");
    TMXLayer* faint = map->getLayer("faint");
    EXPECT_EQ(ground->getLocalZOrder(), 0);
    EXPECT_EQ(faint->getLocalZOrder(), 1);
    // Faint is third in the file but gets tag 1. The count covers only the layers that were made,
    // so the hidden one takes no number.
    EXPECT_EQ(map->getChildByTag(1), faint);
    const Color4B& colour = faint->getTextureAtlas()->getQuads()[0].tl.colors;
    // Opacity 0.5 of 255 is 127.5, stored as 127. Ground has no opacity attribute and stays at
    // 255.
    EXPECT_EQ(colour.a, 127);
    EXPECT_EQ(ground->getTextureAtlas()->getQuads()[0].tl.colors.a, 255);
    EXPECT_EQ(map->getLayer("nothing"), nullptr);
}

// A tile set in a file of its own (found next to the map) takes the first GID the map gives it.
TEST_F(TmxTest, ExternalTileset)
{
    tmx::Tileset own;
    own.image = "tiles.png";
    // The .tsx goes one folder below the map, while its image "tiles.png" is written beside the
    // map in maps/. The layer's one quad shows the image was found there.
    dir.write("maps/sets/outer.tsx", "<?xml version=\"1.0\"?>\n" + tmx::tilesetXml(own, false));
    tmx::writeTilesetPng(dir.path() + "maps/tiles.png", 4, 4, 8, 8);
    // Set 0 comes from oneLayer. The appended default set gets first GID 17 and points at the
    // external file.
    tmx::Map m = oneLayer("orthogonal", 2, 1, {1, 21});
    m.tilesets.push_back(tmx::Tileset());
    m.tilesets[1].firstGid = 17;
    m.tilesets[1].source = "sets/outer.tsx";
    dir.write("maps/two.tmx", tmx::toXml(m));
    TMXTiledMap* map = TMXTiledMap::create("maps/two.tmx");
    ASSERT_NE(map, nullptr) << log();
    TMXLayer* layer = map->getLayer("ground");
    ASSERT_EQ(layer->getTileSet()->_firstGid, 17);
    // GID 21 is local id 4 in a set of 4 tiles per row: column 0, row 1, hence x 0 and y 8 for
    // 8-pixel tiles.
    EXPECT_EQ(layer->getTileSet()->getRectForGID(21), Rect(0, 8, 8, 8));
    // GID 1 belongs to the other set: the layer draws only its own.
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 1);
    EXPECT_TRUE(logContains("outside its tile set")) << log();
}

// Bad input: a log line naming the trouble, and a map with what could be read.
TEST_F(TmxTest, BadInputGivesPartialMaps)
{
    struct Case {
        const char* name;
        std::string xml;
        bool mapMade;
        int quads; // of the layer "ground"; -1: no such layer
        const char* logged;
    };
    // A map of one layer whose <data> is written as given (else made from the GIDs).
    auto withLayer = [](std::vector<uint32_t> gids, int w, int h, tmx::Encoding e, const std::string& data = "") {
        tmx::Map m = oneLayer("orthogonal", w, h, gids, e);
        m.layers[0].data = data;
        return m;
    };
    // The image file is missing, so the map is still made, but its layer has no quads.
    tmx::Map noImage = withLayer({1, 2}, 2, 1, tmx::Encoding::Base64);
    noImage.tilesets[0].image = "missing.png";
    // 16 GIDs of 4 bytes each make 64 bytes. A 2 x 2 layer takes 16, so the inflated data in
    // "inflates past the layer" is too long. The "huge map" case reuses the same data for a 100000
    // x 100000 layer and expects no allocation of that size.
    const std::string sixteenTiles = tmx::littleEndian(std::vector<uint32_t>(16, 1));
    // A null logged text means the log is not checked for that case. In the GID case, only 1 and 2
    // lie inside the set and make the 2 quads. Short data gives as many quads as GIDs were read,
    // and surplus XML tiles past width x height are dropped (4 given, 2 drawn).
    const Case cases[] = {
        {"missing image", tmx::toXml(noImage), true, 0, "cannot load the tile set image"},
        {"GID beyond every tile set", tmx::toXml(withLayer({1, 17, 900, 2}, 4, 1, tmx::Encoding::Zlib)), true, 2,
         "outside its tile set"},
        {"short base64 data",
         tmx::toXml(withLayer({}, 4, 1, tmx::Encoding::Base64,
                              "<data encoding=\"base64\">" + fixture::base64(tmx::littleEndian({3, 4})) + "</data>")),
         true, 2, "holds 2 of 4 tiles"},
        {"short XML data", tmx::toXml(withLayer({5}, 3, 1, tmx::Encoding::Xml)), true, 1, nullptr},
        {"XML data too long", tmx::toXml(withLayer({5, 6, 7, 8}, 2, 1, tmx::Encoding::Xml)), true, 2, nullptr},
        {"inflates past the layer",
         tmx::toXml(withLayer({}, 2, 2, tmx::Encoding::Zlib,
                              "<data encoding=\"base64\" compression=\"zlib\">" +
                                  fixture::base64(tmx::deflated(sixteenTiles, false)) + "</data>")),
         true, 0, "does not inflate to at most 16 bytes"},
        {"damaged gzip",
         tmx::toXml(withLayer({}, 2, 2, tmx::Encoding::Gzip,
                              "<data encoding=\"base64\" compression=\"gzip\">AAAAAAAA</data>")),
         true, 0, "does not inflate"},
        {"huge map",
         tmx::toXml(withLayer({}, 100000, 100000, tmx::Encoding::Zlib,
                              "<data encoding=\"base64\" compression=\"zlib\">" +
                                  fixture::base64(tmx::deflated(sixteenTiles, false)) + "</data>")),
         true, 0, "is left empty"},
        {"csv data", tmx::toXml(withLayer({}, 2, 1, tmx::Encoding::Xml, "<data encoding=\"csv\">1,2</data>")), true, 0,
         "unsupported layer encoding"},
        {"numbers beyond every range",
         "<map version=\"1.0\" orientation=\"orthogonal\" width=\"1\" height=\"1e39\" tilewidth=\"8\" tileheight=\"8\">"
         "<tileset firstgid=\"2147483647\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\"/>"
         "<tile id=\"2147483647\"/></tileset>"
         "<layer name=\"ground\" width=\"1e39\" height=\"0\"><data><tile gid=\"1\"/></data></layer>"
         "<objectgroup x=\"1e39\" y=\"-1e39\"><object x=\"5\" y=\"5\"><polygon "
         "points=\"1,1\"/></object></objectgroup></map>",
         true, 0, "no tiles of any tile set"},
        {"not XML", "<map version=\"1.0\"><layer", false, -1, "is no XML document"},
        {"empty text", "", false, -1, nullptr},
        {"orphans",
         "<map version=\"1.0\" orientation=\"diagonal\"><tile id=\"1\"/><image source=\"a.png\"/>"
         "<object name=\"x\"/><polygon points=\"1,1\"/><property name=\"p\" value=\"v\"/></map>",
         true, -1, "unsupported orientation"},
        {"zero tile size",
         "<map version=\"1.0\" orientation=\"orthogonal\" width=\"1\" height=\"1\">"
         "<tileset firstgid=\"1\" tilewidth=\"0\" tileheight=\"0\" spacing=\"-8\"><image "
         "source=\"tiles.png\"/></tileset>"
         "<layer name=\"ground\" width=\"1\" height=\"1\"><data><tile gid=\"3\"/></data></layer></map>",
         true, 0, "outside its tile set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logCapture.clear();
        // Resources named in the XML are looked up in the test's own folder, passed without the
        // trailing slash.
        TMXTiledMap* map = TMXTiledMap::createWithXML(c.xml, dir.folder());
        EXPECT_EQ(map != nullptr, c.mapMade) << log();
        if (c.logged) {
            EXPECT_TRUE(logContains(c.logged)) << log();
        }
        if (!map) continue;
        TMXLayer* layer = map->getLayer("ground");
        // A missing "ground" layer reads as -1, the value the table uses for that case.
        EXPECT_EQ(layer ? int(layer->getTextureAtlas()->getTotalQuads()) : -1, c.quads) << log();
        if (layer && c.quads > 0) {
            // What was read stays readable and changeable.
            EXPECT_NE(layer->getTileGIDAt(Vec2(0, 0)), 0u);
            // The partial layer must also take a write at a tile that was read.
            layer->setTileGID(1, Vec2(0, 0));
        }
    }
    // A file that does not exist.
    EXPECT_EQ(TMXTiledMap::create("nowhere.tmx"), nullptr);
    // An empty path gives no map either, like a missing file.
    EXPECT_EQ(TMXTiledMap::create(""), nullptr);
}

} // namespace
