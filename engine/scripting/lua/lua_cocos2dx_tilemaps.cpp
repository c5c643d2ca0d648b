// Tile maps for scripts: cc.TMXTiledMap, cc.TMXLayer, cc.TMXMapInfo, cc.TMXLayerInfo,
// cc.TMXTilesetInfo, cc.TMXObjectGroup and cc.TileMapAtlas. Properties and objects travel as Lua
// tables (a tile's properties by GID keyed by the GID's text, as the engine's scripts read them);
// layers, tile sets and object groups as lists of objects.
#include <string>
#include <vector>

#include "LuaBindingMethods.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCSprite.h"
#include "2d/CCTMXLayer.h"
#include "2d/CCTMXObjectGroup.h"
#include "2d/CCTMXTiledMap.h"
#include "2d/CCTMXXMLParser.h"
#include "2d/CCTileMapAtlas.h"

using namespace cocos2d;

// Each line pairs a tile-map type with the Lua class name that its defineClass call below also
// uses.
LUA_BIND_TYPE_NAME(cocos2d::TMXTiledMap, "cc.TMXTiledMap");
LUA_BIND_TYPE_NAME(cocos2d::TMXLayer, "cc.TMXLayer");
LUA_BIND_TYPE_NAME(cocos2d::TMXMapInfo, "cc.TMXMapInfo");
LUA_BIND_TYPE_NAME(cocos2d::TMXLayerInfo, "cc.TMXLayerInfo");
LUA_BIND_TYPE_NAME(cocos2d::TMXTilesetInfo, "cc.TMXTilesetInfo");
LUA_BIND_TYPE_NAME(cocos2d::TMXObjectGroup, "cc.TMXObjectGroup");
LUA_BIND_TYPE_NAME(cocos2d::TileMapAtlas, "cc.TileMapAtlas");

namespace {

// ---- values and tables

void pushIntKeyMap(lua_State* L, const ValueMapIntKey& map)
{
    // The hash part is sized for every entry up front. Each integer key becomes its decimal text,
    // so GID 12 is stored under "12" rather than the number 12, and a script reads it as
    // props["12"].
    lua_createtable(L, 0, int(map.size()));
    for (const auto& entry : map) {
        const std::string key = std::to_string(entry.first);
        lua_pushlstring(L, key.data(), key.size());
        ccvalue_to_luaval(L, entry.second);
        // With key and value pushed, the table sits at -3. lua_rawset pops both and bypasses any
        // metamethod.
        lua_rawset(L, -3);
    }
}

bool readIntKeyMap(lua_State* L, int idx, ValueMapIntKey* out)
{
    // The table is first read with string keys, and then each key is parsed with std::atoi. "12"
    // gives 12 and a non-numeric key such as "abc" gives 0. Keys that parse alike, such as "7" and
    // "07", land on one entry, and which value survives depends on iteration order.
    ValueMap byText;
    if (!luaval_to_ccvaluemap(L, idx, &byText)) return false;
    // out is cleared only after a successful read, so a non-table leaves it untouched. The values
    // are moved out because byText is discarded afterwards.
    out->clear();
    for (auto& entry : byText) (*out)[std::atoi(entry.first.c_str())] = std::move(entry.second);
    return true;
}

// Rejects a call that has not `expected` arguments (a Lua error: raising does not return).
void requireArgs(lua_State* L, int expected)
{
    const int argc = lua_binding_argc(L);
    if (argc != expected) lua_binding::raiseArgCount(L, argc, std::to_string(expected));
}

// self:name(): pushes what Push answers.
template <class T, void (*Push)(lua_State*, T*)>
int getter(lua_State* L)
{
    T* self = lua_binding::selfOf<T>(L);
    requireArgs(L, 0);
    // Push must leave exactly one value, because this function reports one result.
    Push(L, self);
    return 1;
}

// self:name(key): pushes what Push answers for a string (or, with an int key, a number).
template <class T, class Key, void (*Push)(lua_State*, T*, const Key&)>
int getterByKey(lua_State* L)
{
    T* self = lua_binding::selfOf<T>(L);
    requireArgs(L, 1);
    // The key is value-initialized (an empty string or 0) before readArg fills it, and a failed
    // read names what ArgOf<Key> expects. Push's const Key& parameter is why mapPropertiesForGID
    // takes const int&.
    Key key{};
    if (!lua_binding::readArg(L, 2, &key)) lua_binding::raiseArgError(L, 1, lua_binding::ArgOf<Key>::expected());
    Push(L, self, key);
    return 1;
}

// self:name(table): gives Set what Read made of the table.
template <class T, class Table, bool (*Read)(lua_State*, int, Table*), void (*Set)(T*, Table&)>
int tableSetter(lua_State* L)
{
    T* self = lua_binding::selfOf<T>(L);
    requireArgs(L, 1);
    // Each call reads into a fresh local. Set receives a non-const reference, which fits wrappers
    // such as setObjects that take ValueVector&. No results go back.
    Table table;
    if (!Read(L, 2, &table)) lua_binding::raiseArgError(L, 1, "table");
    Set(self, table);
    return 0;
}

// These wrappers give the converters exactly the bool(lua_State*, int, Table*) shape that
// tableSetter's Read parameter requires.
bool readValueMap(lua_State* L, int idx, ValueMap* out) { return luaval_to_ccvaluemap(L, idx, out); }
bool readValueVector(lua_State* L, int idx, ValueVector* out) { return luaval_to_ccvaluevector(L, idx, out); }

// Every class with properties reads and writes them the same way.
template <class T>
void pushProperties(lua_State* L, T* self)
{
    // Any T used here needs getProperties, setProperties and getProperty members that accept these
    // calls.
    ccvaluemap_to_luaval(L, self->getProperties());
}
template <class T>
void setPropertiesOf(T* self, ValueMap& map)
{
    self->setProperties(map);
}
template <class T>
void pushProperty(lua_State* L, T* self, const std::string& name)
{
    ccvalue_to_luaval(L, self->getProperty(name));
}
// Each constant is one instantiation's function pointer, so a registration writes
// kGetProperties<TMXLayer> without spelling out the template arguments.
template <class T>
constexpr lua_CFunction kGetProperties = &getter<T, &pushProperties<T>>;
template <class T>
constexpr lua_CFunction kSetProperties = &tableSetter<T, ValueMap, &readValueMap, &setPropertiesOf<T>>;
template <class T>
constexpr lua_CFunction kGetProperty = &getterByKey<T, std::string, &pushProperty<T>>;

// ---- cc.TMXTiledMap

TMXTiledMap* mapCreate(const std::string& file) { return TMXTiledMap::create(file); }
TMXTiledMap* mapCreateWithXML(const std::string& text, const std::string& resources)
{
    return TMXTiledMap::createWithXML(text, resources);
}
// The answer is a single Value, pushed as whatever Lua type it holds.
void mapPropertiesForGID(lua_State* L, TMXTiledMap* self, const int& gid)
{
    ccvalue_to_luaval(L, self->getPropertiesForGID(gid));
}
const Vector<TMXObjectGroup*>& mapObjectGroups(TMXTiledMap* self) { return self->getObjectGroups(); }

// ---- cc.TMXLayer

TMXLayer* layerCreate(TMXTilesetInfo* tileset, TMXLayerInfo* layer, TMXMapInfo* map)
{
    return TMXLayer::create(tileset, layer, map);
}
TMXLayer* layerNew() { return lua_binding::newAutoreleased<TMXLayer>(); }
void layerSetGID(TMXLayer* self, unsigned int gid, const Vec2& pos) { self->setTileGID(gid, pos); }
// The flags arrive as an unsigned integer and are cast to TMXTileFlags, so scripts combine the
// TMX_TILE_*_FLAG constants set below.
void layerSetGIDFlags(TMXLayer* self, unsigned int gid, const Vec2& pos, unsigned int flags)
{
    self->setTileGID(gid, pos, TMXTileFlags(flags));
}

// layer:getTileGIDAt(pos[, anything]): the GID; with a second argument also the flip bits.
int lua_TMXLayer_getTileGIDAt(lua_State* L)
{
    // Only the count of arguments matters for the second one; its value is never read, so
    // getTileGIDAt(p, true) and getTileGIDAt(p, 0) both also return the flags.
    TMXLayer* self = lua_binding::selfOf<TMXLayer>(L);
    const int argc = lua_binding_argc(L);
    if (argc != 1 && argc != 2) lua_binding::raiseArgCount(L, argc, "1 or 2");
    Vec2 pos;
    if (!luaval_to_vec2(L, 2, &pos)) lua_binding::raiseArgError(L, 1, "point {x, y}");
    TMXTileFlags flags;
    // The GID and the flags are pushed as Lua numbers. The flags go through uint32_t, so the
    // script sees their bit pattern as a non-negative number.
    lua_pushnumber(L, lua_Number(self->getTileGIDAt(pos, &flags)));
    if (argc == 1) return 1;
    lua_pushnumber(L, lua_Number(uint32_t(flags)));
    return 2;
}

// Each GID as any unsigned argument is read (a plain cast of a negative or NaN number is undefined).
bool readGIDs(lua_State* L, int idx, std::vector<uint32_t>* out)
{
    // The list is read as generic values first. Each value is then taken as a double and converted
    // with u32_bits_from_double, and out is cleared only after the list read succeeds.
    ValueVector values;
    if (!luaval_to_ccvaluevector(L, idx, &values)) return false;
    out->clear();
    for (const Value& v : values) out->push_back(u32_bits_from_double(v.asDouble()));
    return true;
}
void layerSetTiles(TMXLayer* self, std::vector<uint32_t>& tiles) { self->setTiles(tiles); }

// ---- the map's records

TMXMapInfo* mapInfoCreate(const std::string& file) { return TMXMapInfo::create(file); }
TMXMapInfo* mapInfoCreateWithXML(const std::string& text, const std::string& resources)
{
    return TMXMapInfo::createWithXML(text, resources);
}
TMXMapInfo* mapInfoNew() { return lua_binding::newAutoreleased<TMXMapInfo>(); }
// Tile properties form the GID-keyed map, so they go out through pushIntKeyMap with text keys.
// They come back through readIntKeyMap in setTileProperties' registration.
void pushTileProperties(lua_State* L, TMXMapInfo* self) { pushIntKeyMap(L, self->getTileProperties()); }
void setTileProperties(TMXMapInfo* self, ValueMapIntKey& map) { self->setTileProperties(map); }
const Vector<TMXLayerInfo*>& mapInfoLayers(TMXMapInfo* self) { return self->getLayers(); }
const Vector<TMXTilesetInfo*>& mapInfoTilesets(TMXMapInfo* self) { return self->getTilesets(); }
const Vector<TMXObjectGroup*>& mapInfoObjectGroups(TMXMapInfo* self) { return self->getObjectGroups(); }
bool mapInfoParseFile(TMXMapInfo* self, const std::string& file) { return self->parseXMLFile(file); }
bool mapInfoParseString(TMXMapInfo* self, const std::string& text) { return self->parseXMLString(text); }
TMXLayerInfo* layerInfoNew() { return lua_binding::newAutoreleased<TMXLayerInfo>(); }
TMXTilesetInfo* tilesetInfoNew() { return lua_binding::newAutoreleased<TMXTilesetInfo>(); }
Rect tilesetRect(TMXTilesetInfo* self, unsigned int gid) { return self->getRectForGID(gid); }

// ---- cc.TMXObjectGroup

TMXObjectGroup* groupNew() { return lua_binding::newAutoreleased<TMXObjectGroup>(); }
// The named object's ValueMap goes to the script as a table. getObjects pushes the whole
// ValueVector, and setObjects reads a list of the same shape back.
void pushObject(lua_State* L, TMXObjectGroup* self, const std::string& name)
{
    ccvaluemap_to_luaval(L, self->getObject(name));
}
void pushObjects(lua_State* L, TMXObjectGroup* self) { ccvaluevector_to_luaval(L, self->getObjects()); }
void setObjects(TMXObjectGroup* self, ValueVector& objects) { self->setObjects(objects); }

// ---- cc.TileMapAtlas

TileMapAtlas* atlasCreate(const std::string& tile, const std::string& map, int tileWidth, int tileHeight)
{
    return TileMapAtlas::create(tile, map, tileWidth, tileHeight);
}
TileMapAtlas* atlasNew() { return lua_binding::newAutoreleased<TileMapAtlas>(); }

// The orientations and flip bits, under the names scripts compare against; the values are the
// engine's own.
void setTileMapConstants(lua_State* L)
{
    // The values are the engine's own enum and flag constants, so a script can test getTileGIDAt's
    // second result against the flag values bitwise.
    lua_binding_set_integers(L, {
                                    {"TMX_ORIENTATION_ORTHO", TMXOrientationOrtho},
                                    {"TMX_ORIENTATION_HEX", TMXOrientationHex},
                                    {"TMX_ORIENTATION_ISO", TMXOrientationIso},
                                    {"TMX_TILE_HORIZONTAL_FLAG", kTMXTileHorizontalFlag},
                                    {"TMX_TILE_VERTICAL_FLAG", kTMXTileVerticalFlag},
                                    {"TMX_TILE_DIAGONAL_FLAG", kTMXTileDiagonalFlag},
                                });
}

} // namespace

// Called with the "cc" table on top of the stack.
int lua_register_cocos2dx_TileMaps(lua_State* L)
{
    using namespace lua_binding;
    // The constants are written before any class is defined.
    setTileMapConstants(L);
    // TMXTiledMap is defined under cc.Node. getProperty takes a string name, while
    // getPropertiesForGID uses the int form of getterByKey, so the script passes the GID as a
    // number.
    defineClass<TMXTiledMap>(L, "TMXTiledMap", "cc.TMXTiledMap", "cc.Node",
                             {
                                 {"create", LUA_FN(&mapCreate)},
                                 {"createWithXML", LUA_FN(&mapCreateWithXML)},
                                 {"getLayer", LUA_FN(&TMXTiledMap::getLayer)},
                                 {"getObjectGroup", LUA_FN(&TMXTiledMap::getObjectGroup)},
                                 {"getObjectGroups", LUA_OVERLOADS(LUA_W(&mapObjectGroups))},
                                 {"setObjectGroups", LUA_FN(&TMXTiledMap::setObjectGroups)},
                                 {"getProperty", kGetProperty<TMXTiledMap>},
                                 {"getProperties", kGetProperties<TMXTiledMap>},
                                 {"setProperties", kSetProperties<TMXTiledMap>},
                                 {"getPropertiesForGID", &getterByKey<TMXTiledMap, int, &mapPropertiesForGID>},
                                 {"getMapSize", LUA_FN(&TMXTiledMap::getMapSize)},
                                 {"setMapSize", LUA_FN(&TMXTiledMap::setMapSize)},
                                 {"getTileSize", LUA_FN(&TMXTiledMap::getTileSize)},
                                 {"setTileSize", LUA_FN(&TMXTiledMap::setTileSize)},
                                 {"getMapOrientation", LUA_FN(&TMXTiledMap::getMapOrientation)},
                                 {"setMapOrientation", LUA_FN(&TMXTiledMap::setMapOrientation)},
                             });
    // TMXLayer is defined under cc.SpriteBatchNode. getTileGIDAt is the hand-written function
    // above that returns one or two values, and setTiles takes a list of numbers read by readGIDs.
    defineClass<TMXLayer>(L, "TMXLayer", "cc.TMXLayer", "cc.SpriteBatchNode",
                          {
                              {"create", LUA_FN(&layerCreate)},
                              {"new", LUA_FN(&layerNew)},
                              {"initWithTilesetInfo", LUA_FN(&TMXLayer::initWithTilesetInfo)},
                              {"setupTiles", LUA_FN(&TMXLayer::setupTiles)},
                              {"releaseMap", LUA_FN(&TMXLayer::releaseMap)},
                              {"getTileAt", LUA_FN(&TMXLayer::getTileAt)},
                              {"getTileGIDAt", &lua_TMXLayer_getTileGIDAt},
                              {"setTileGID", LUA_OVERLOADS(LUA_W(&layerSetGID), LUA_W(&layerSetGIDFlags))},
                              {"removeTileAt", LUA_FN(&TMXLayer::removeTileAt)},
                              {"getPositionAt", LUA_FN(&TMXLayer::getPositionAt)},
                              {"getProperty", kGetProperty<TMXLayer>},
                              {"getProperties", kGetProperties<TMXLayer>},
                              {"setProperties", kSetProperties<TMXLayer>},
                              {"getLayerName", LUA_FN(&TMXLayer::getLayerName)},
                              {"setLayerName", LUA_FN(&TMXLayer::setLayerName)},
                              {"getLayerSize", LUA_FN(&TMXLayer::getLayerSize)},
                              {"setLayerSize", LUA_FN(&TMXLayer::setLayerSize)},
                              {"getMapTileSize", LUA_FN(&TMXLayer::getMapTileSize)},
                              {"setMapTileSize", LUA_FN(&TMXLayer::setMapTileSize)},
                              {"getLayerOrientation", LUA_FN(&TMXLayer::getLayerOrientation)},
                              {"setLayerOrientation", LUA_FN(&TMXLayer::setLayerOrientation)},
                              {"getTileSet", LUA_FN(&TMXLayer::getTileSet)},
                              {"setTileSet", LUA_FN(&TMXLayer::setTileSet)},
                              {"setTiles", &tableSetter<TMXLayer, std::vector<uint32_t>, &readGIDs, &layerSetTiles>},
                          });
    // getTileProperties and setTileProperties use the text GID keys of pushIntKeyMap and
    // readIntKeyMap. The parse and list getters each go through a one-wrapper LUA_OVERLOADS.
    defineClass<TMXMapInfo>(
        L, "TMXMapInfo", "cc.TMXMapInfo", "cc.Ref",
        {
            {"create", LUA_FN(&mapInfoCreate)},
            {"createWithXML", LUA_FN(&mapInfoCreateWithXML)},
            {"new", LUA_FN(&mapInfoNew)},
            {"initWithTMXFile", LUA_FN(&TMXMapInfo::initWithTMXFile)},
            {"initWithXML", LUA_FN(&TMXMapInfo::initWithXML)},
            {"parseXMLFile", LUA_OVERLOADS(LUA_W(&mapInfoParseFile))},
            {"parseXMLString", LUA_OVERLOADS(LUA_W(&mapInfoParseString))},
            {"getLayers", LUA_OVERLOADS(LUA_W(&mapInfoLayers))},
            {"setLayers", LUA_FN(&TMXMapInfo::setLayers)},
            {"getTilesets", LUA_OVERLOADS(LUA_W(&mapInfoTilesets))},
            {"setTilesets", LUA_FN(&TMXMapInfo::setTilesets)},
            {"getObjectGroups", LUA_OVERLOADS(LUA_W(&mapInfoObjectGroups))},
            {"setObjectGroups", LUA_FN(&TMXMapInfo::setObjectGroups)},
            {"getProperties", kGetProperties<TMXMapInfo>},
            {"setProperties", kSetProperties<TMXMapInfo>},
            {"getTileProperties", &getter<TMXMapInfo, &pushTileProperties>},
            {"setTileProperties", &tableSetter<TMXMapInfo, ValueMapIntKey, &readIntKeyMap, &setTileProperties>},
            {"getMapSize", LUA_FN(&TMXMapInfo::getMapSize)},
            {"setMapSize", LUA_FN(&TMXMapInfo::setMapSize)},
            {"getTileSize", LUA_FN(&TMXMapInfo::getTileSize)},
            {"setTileSize", LUA_FN(&TMXMapInfo::setTileSize)},
            {"getOrientation", LUA_FN(&TMXMapInfo::getOrientation)},
            {"setOrientation", LUA_FN(&TMXMapInfo::setOrientation)},
            {"getParentElement", LUA_FN(&TMXMapInfo::getParentElement)},
            {"setParentElement", LUA_FN(&TMXMapInfo::setParentElement)},
            {"getParentGID", LUA_FN(&TMXMapInfo::getParentGID)},
            {"setParentGID", LUA_FN(&TMXMapInfo::setParentGID)},
            {"getLayerAttribs", LUA_FN(&TMXMapInfo::getLayerAttribs)},
            {"setLayerAttribs", LUA_FN(&TMXMapInfo::setLayerAttribs)},
            {"isStoringCharacters", LUA_FN(&TMXMapInfo::isStoringCharacters)},
            {"setStoringCharacters", LUA_FN(&TMXMapInfo::setStoringCharacters)},
            {"getCurrentString", LUA_FN(&TMXMapInfo::getCurrentString)},
            {"setCurrentString", LUA_FN(&TMXMapInfo::setCurrentString)},
            {"getTMXFileName", LUA_FN(&TMXMapInfo::getTMXFileName)},
            {"setTMXFileName", LUA_FN(&TMXMapInfo::setTMXFileName)},
        });
    // TMXLayerInfo gets only new and its property pair. TMXTilesetInfo below gets only new and
    // getRectForGID, which takes the GID as an unsigned int.
    defineClass<TMXLayerInfo>(L, "TMXLayerInfo", "cc.TMXLayerInfo", "cc.Ref",
                              {
                                  {"new", LUA_FN(&layerInfoNew)},
                                  {"getProperties", kGetProperties<TMXLayerInfo>},
                                  {"setProperties", kSetProperties<TMXLayerInfo>},
                              });
    defineClass<TMXTilesetInfo>(L, "TMXTilesetInfo", "cc.TMXTilesetInfo", "cc.Ref",
                                {
                                    {"new", LUA_FN(&tilesetInfoNew)},
                                    {"getRectForGID", LUA_OVERLOADS(LUA_W(&tilesetRect))},
                                });
    // getObject takes the object's name as its one string argument. setObjects replaces the
    // group's list with the table given.
    defineClass<TMXObjectGroup>(
        L, "TMXObjectGroup", "cc.TMXObjectGroup", "cc.Ref",
        {
            {"new", LUA_FN(&groupNew)},
            {"getGroupName", LUA_FN(&TMXObjectGroup::getGroupName)},
            {"setGroupName", LUA_FN(&TMXObjectGroup::setGroupName)},
            {"getPositionOffset", LUA_FN(&TMXObjectGroup::getPositionOffset)},
            {"setPositionOffset", LUA_FN(&TMXObjectGroup::setPositionOffset)},
            {"getProperty", kGetProperty<TMXObjectGroup>},
            {"getProperties", kGetProperties<TMXObjectGroup>},
            {"setProperties", kSetProperties<TMXObjectGroup>},
            {"getObject", &getterByKey<TMXObjectGroup, std::string, &pushObject>},
            {"getObjects", &getter<TMXObjectGroup, &pushObjects>},
            {"setObjects", &tableSetter<TMXObjectGroup, ValueVector, &readValueVector, &setObjects>},
        });
    // TileMapAtlas is defined under cc.AtlasNode. create takes the tile file, the map file and the
    // tile width and height as integers.
    defineClass<TileMapAtlas>(L, "TileMapAtlas", "cc.TileMapAtlas", "cc.AtlasNode",
                              {
                                  {"create", LUA_FN(&atlasCreate)},
                                  {"new", LUA_FN(&atlasNew)},
                                  {"initWithTileFile", LUA_FN(&TileMapAtlas::initWithTileFile)},
                                  {"getTileAt", LUA_FN(&TileMapAtlas::getTileAt)},
                                  {"setTile", LUA_FN(&TileMapAtlas::setTile)},
                                  {"releaseMap", LUA_FN(&TileMapAtlas::releaseMap)},
                              });
    return 1;
}
