#pragma once
// Method bindings made from member (or free) function pointers, with overloads chosen by the
// number and kinds of the arguments, and classes registered from tables of such bindings.
//
//   lua_binding::ClassDef<Node>(L, "Node", "cc.Node", "cc.Ref")
//       .methods({
//           {"setPosition", LUA_OVERLOADS(LUA_M(Node, setPosition, void(float, float)),
//                                         LUA_M(Node, setPosition, void(const Vec2&)))},
//           {"setVisible", LUA_FN(&Node::setVisible)},
//       });
//
// Every bound function carries its Lua name ("cc.Node:setPosition") as an upvalue. A call with a wrong
// argument count or an argument of the wrong kind logs a line naming the method and the offending
// argument and does nothing (the engine 3.2's way, which scripts rely on); a self that is not such an
// object or was already destroyed raises a Lua error.
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "LuaBindingTemplates.h"
#include "base/CCVector.h"

namespace lua_binding {

// ---- names and errors

// The Lua name of the running binding ("cc.Node:setPosition"), from its upvalue.
inline const char* boundName(lua_State* L)
{
    const char* name = lua_tostring(L, lua_upvalueindex(1));
    return name ? name : "?";
}

// "number", "string", "cc.Node", ...: the kind of the Lua value at idx, for messages.
const char* luaKindOf(lua_State* L, int idx);

// Reject the call (see WrongCall): "cc.Node:setPosition has wrong number of arguments: 3, was
// expecting 1 or 2", or "invalid arguments in function 'cc.Node:setPosition': argument #1 is string,
// expected number". Nothing the binding does after them runs.
[[noreturn]] void raiseArgCount(lua_State* L, int argc, const std::string& expected);
[[noreturn]] void raiseArgError(lua_State* L, int arg, const char* expected);
// Raise a Lua error, as the engine 3.2 does for a wrong receiver.
[[noreturn]] void raiseSelfError(lua_State* L, const char* expected);
[[noreturn]] void raiseDeadSelf(lua_State* L);

// The Lua class name of a native class: its LuaTypeName, else what its registration mapped, else
// "cc.Ref".
template <class T>
const char* luaNameOf()
{
    if constexpr (LuaTypeName<T>::value != nullptr) {
        return LuaTypeName<T>::value;
    } else {
        auto it = g_luaType.find(typeid(T).name());
        return it != g_luaType.end() ? it->second.c_str() : "cc.Ref";
    }
}

// ---- self

// Whether the value at idx is the userdata of an engine object (a bound class deriving from cc.Ref),
// alive or destroyed. The answer per metatable is kept in the state, so the check costs two table
// reads after the first time.
bool isEngineObject(lua_State* L, int idx);

// The object at slot 1 when it is an engine object of class T that is still alive; raises otherwise.
template <class T>
T* selfOf(lua_State* L)
{
    if constexpr (std::is_base_of<cocos2d::Ref, T>::value) {
        if (!isEngineObject(L, 1)) {
            raiseSelfError(L, luaNameOf<T>());
        }
        auto* object = *static_cast<cocos2d::Ref**>(lua_touserdata(L, 1));
        if (object == nullptr) {
            raiseDeadSelf(L);
        }
        T* self = dynamic_cast<T*>(object);
        if (self == nullptr) {
            raiseSelfError(L, luaNameOf<T>());
        }
        return self;
    } else {
        tolua_Error err;
        if (!tolua_isusertype(L, 1, LuaTypeName<T>::value, 0, &err)) {
            raiseSelfError(L, LuaTypeName<T>::value);
        }
        T* self = static_cast<T*>(tolua_tousertype(L, 1, nullptr));
        if (self == nullptr) {
            raiseDeadSelf(L);
        }
        return self;
    }
}

// ---- arguments

// How one native parameter type is read from Lua: Store is what is kept while the call is made,
// read() answers false for a value of the wrong kind, pass() gives the parameter.
template <class A, class Enable = void>
struct ArgOf {
    using Store = std::decay_t<A>;
    static bool read(lua_State* L, int idx, Store* out) { return readArg(L, idx, out); }
    static A pass(Store& s) { return s; }
    static const char* expected();
};

template <class A, class E>
const char* ArgOf<A, E>::expected()
{
    using D = std::decay_t<A>;
    if constexpr (std::is_same<D, bool>::value) {
        return "boolean";
    } else if constexpr (std::is_arithmetic<D>::value) {
        return "number";
    } else if constexpr (std::is_same<D, std::string>::value) {
        return "string";
    } else if constexpr (std::is_same<D, cocos2d::Vec2>::value) {
        return "point {x, y}";
    } else if constexpr (std::is_same<D, cocos2d::Size>::value) {
        return "size {width, height}";
    } else if constexpr (std::is_same<D, cocos2d::Rect>::value) {
        return "rect {x, y, width, height}";
    } else if constexpr (std::is_same<D, cocos2d::Color3B>::value) {
        return "colour {r, g, b}";
    } else if constexpr (std::is_same<D, cocos2d::Color4F>::value) {
        return "colour {r, g, b, a} of 0..1";
    } else if constexpr (std::is_same<D, cocos2d::BlendFunc>::value) {
        return "blend function {src, dst}";
    } else {
        return "colour {r, g, b, a}";
    }
}

// Enumerations travel as integers: a number beyond the enumeration's underlying type is held at
// that type's ends, so no value outside what the type can hold is ever made.
template <class A>
struct ArgOf<A, std::enable_if_t<std::is_enum<std::decay_t<A>>::value>> {
    using Store = std::decay_t<A>;
    static bool read(lua_State* L, int idx, Store* out)
    {
        double value = 0;
        if (!luaval_to_number(L, idx, &value)) {
            return false;
        }
        *out = static_cast<Store>(held_from_double<std::underlying_type_t<Store>>(value));
        return true;
    }
    static A pass(Store& s) { return s; }
    static const char* expected() { return "number"; }
};

// Integers of other widths (short, long, ssize_t, GLshort, GLubyte...) are quantities, held at
// their own type's ends: 300 as a byte is 255, -1 as an index of unsigned type is 0.
template <class A>
struct ArgOf<A, std::enable_if_t<std::is_integral<std::decay_t<A>>::value && !std::is_same<std::decay_t<A>, bool>::value &&
                                 !std::is_same<std::decay_t<A>, int>::value &&
                                 !std::is_same<std::decay_t<A>, unsigned int>::value>> {
    using Store = std::decay_t<A>;
    static bool read(lua_State* L, int idx, Store* out)
    {
        double value = 0;
        if (!luaval_to_number(L, idx, &value)) {
            return false;
        }
        *out = held_from_double<Store>(value);
        return true;
    }
    static A pass(Store& s) { return s; }
    static const char* expected() { return "number"; }
};

// A bit pattern (flags, a mask, a GL enumeration) given as a number: the low bits of the truncated
// number, so -1 is all bits set. Wrappers take `Bits<GLenum>` where the native parameter is one.
template <class T>
struct Bits {
    static_assert(std::is_integral<T>::value, "an integer type");
    T value;
};

template <class T>
struct ArgOf<Bits<T>> {
    using Store = Bits<T>;
    static bool read(lua_State* L, int idx, Store* out)
    {
        double value = 0;
        if (!luaval_to_number(L, idx, &value)) {
            return false;
        }
        out->value = bits_from_double<T>(value);
        return true;
    }
    static Bits<T> pass(Store& s) { return s; }
    static const char* expected() { return "number"; }
};

template <>
struct ArgOf<const char*> {
    using Store = std::string;
    static bool read(lua_State* L, int idx, Store* out) { return luaval_to_std_string(L, idx, out); }
    static const char* pass(Store& s) { return s.c_str(); }
    static const char* expected() { return "string"; }
};

// Engine objects: a live object of the class or a subclass, or nil for no object (passed as null), as
// the engine 3.2's conversion takes nil for every object argument. An engine function that cannot
// do without its object logs and does nothing when given null.
template <class T>
struct ArgOf<T*, std::enable_if_t<std::is_base_of<cocos2d::Ref, T>::value>> {
    using Store = T*;
    static bool read(lua_State* L, int idx, Store* out)
    {
        if (lua_type(L, idx) == LUA_TNIL) {
            *out = nullptr;
            return true;
        }
        T* value = luaval_to_object_unchecked<T>(L, idx);
        if (value == nullptr) {
            return false;
        }
        *out = value;
        return true;
    }
    static T* pass(Store& s) { return s; }
    static const char* expected()
    {
        static const std::string text = std::string(luaNameOf<T>()) + " or nil";
        return text.c_str();
    }
};

// A list of engine objects: a table of them indexed from 1.
template <class T>
bool readObjectVector(lua_State* L, int idx, cocos2d::Vector<T*>* out)
{
    if (!lua_istable(L, idx)) {
        return false;
    }
    idx = luaval_abs_index(L, idx);
    cocos2d::Vector<T*> items;
    size_t n = lua_objlen(L, idx);
    for (size_t i = 1; i <= n; ++i) {
        lua_rawgeti(L, idx, static_cast<int>(i));
        T* item = luaval_to_object_unchecked<T>(L, -1);
        lua_pop(L, 1);
        if (item == nullptr) {
            return false;
        }
        items.pushBack(item);
    }
    *out = std::move(items);
    return true;
}

// The engine objects of a variadic call (Sequence:create(a1, a2, ...), Menu:create(i1, i2, ...))
// from the bound function's arguments (slot 2 on): a table of them as the only argument, or the
// objects one by one, where a nil is no object and is left out, as in the engine 3.2. A value of
// another kind rejects the call naming that argument and `expected`.
template <class T>
cocos2d::Vector<T*> readObjectArguments(lua_State* L, const char* expected, const char* tableExpected)
{
    cocos2d::Vector<T*> items;
    const int argc = lua_gettop(L) - 1;
    if (argc == 1 && lua_istable(L, 2)) {
        if (!readObjectVector(L, 2, &items)) {
            raiseArgError(L, 1, tableExpected);
        }
        return items;
    }
    for (int i = 2; i <= argc + 1; ++i) {
        if (lua_isnil(L, i)) {
            continue;
        }
        T* item = luaval_to_object_unchecked<T>(L, i);
        if (item == nullptr) {
            raiseArgError(L, i - 1, expected);
        }
        items.pushBack(item);
    }
    return items;
}

template <class T>
struct ArgOf<const cocos2d::Vector<T*>&> {
    using Store = cocos2d::Vector<T*>;
    static bool read(lua_State* L, int idx, Store* out) { return readObjectVector(L, idx, out); }
    static const Store& pass(Store& s) { return s; }
    static const char* expected() { return "table of objects"; }
};

// ---- results

template <class R>
int pushResult(lua_State* L, R&& value)
{
    using D = std::decay_t<R>;
    if constexpr (std::is_same<D, const char*>::value || std::is_same<D, char*>::value) {
        if (value == nullptr) {
            lua_pushnil(L);
        } else {
            lua_pushstring(L, value);
        }
    } else if constexpr (std::is_pointer<D>::value) {
        using T = std::remove_cv_t<std::remove_pointer_t<D>>;
        static_assert(std::is_base_of<cocos2d::Ref, T>::value, "only engine objects are returned by pointer");
        object_to_luaval<T>(L, luaNameOf<T>(), const_cast<T*>(value));
    } else if constexpr (std::is_enum<D>::value) {
        lua_pushinteger(L, static_cast<lua_Integer>(value));
    } else {
        pushValue(L, value);
    }
    return 1;
}

// A list of engine objects becomes a Lua array of their values.
template <class T, class List>
int pushObjectList(lua_State* L, const List& items)
{
    lua_createtable(L, static_cast<int>(items.size()), 0);
    int i = 1;
    for (T* item : items) {
        object_to_luaval<T>(L, luaNameOf<T>(), item);
        lua_rawseti(L, -2, i++);
    }
    return 1;
}

template <class T>
int pushResult(lua_State* L, const std::vector<T*>& items) { return pushObjectList<T>(L, items); }

template <class T>
int pushResult(lua_State* L, const cocos2d::Vector<T*>& items) { return pushObjectList<T>(L, items); }

// ---- candidates: one native function each

// Reads the arguments from slot 2 on into a tuple and calls a function with them.
template <class R, class... A>
struct Call {
    using Store = std::tuple<typename ArgOf<A>::Store...>;
    static constexpr int arity = static_cast<int>(sizeof...(A));

    // False with *bad = the first argument (1-based, after self) that does not fit.
    static bool read(lua_State* L, Store& store, int* bad) { return readAll(L, store, bad, std::index_sequence_for<A...>()); }

    template <class Fn>
    static int run(lua_State* L, Fn&& fn, Store& store)
    {
        return runAll(L, fn, store, std::index_sequence_for<A...>());
    }

    static const char* expected(int arg)
    {
        static const char* const names[] = {ArgOf<A>::expected()..., nullptr};
        return (arg >= 1 && arg <= arity) ? names[arg - 1] : "nothing";
    }

private:
    template <size_t... I>
    static bool readAll(lua_State* L, Store& store, int* bad, std::index_sequence<I...>)
    {
        (void)L;
        (void)store;
        (void)bad;
        bool ok = true;
        ((ok = ok && (ArgOf<A>::read(L, 2 + static_cast<int>(I), &std::get<I>(store)) ||
                      (*bad = static_cast<int>(I) + 1, false))),
         ...);
        return ok;
    }
    template <class Fn, size_t... I>
    static int runAll(lua_State* L, Fn& fn, Store& store, std::index_sequence<I...>)
    {
        (void)store;
        if constexpr (std::is_void<R>::value) {
            fn(ArgOf<A>::pass(std::get<I>(store))...);
            return 0;
        } else {
            return pushResult(L, fn(ArgOf<A>::pass(std::get<I>(store))...));
        }
    }
};

struct NoSelf {};

template <class C, class F>
using MemberPtr = F C::*;
template <class F>
using FunctionPtr = F*;

// One candidate of an overload set. Self is the class of the object at slot 1 (NoSelf for a static
// function, called as cc.Class:create(...)); tryCall answers whether the arguments fitted.
template <auto F>
struct Fn;

template <class C, class R, class... A, R (C::*F)(A...)>
struct Fn<F> : Call<R, A...> {
    using Self = C;
    static bool tryCall(lua_State* L, C* self, int* bad, int* results)
    {
        typename Call<R, A...>::Store store;
        if (!Call<R, A...>::read(L, store, bad)) {
            return false;
        }
        *results = Call<R, A...>::run(L, [self](auto&&... a) -> R { return (self->*F)(std::forward<decltype(a)>(a)...); }, store);
        return true;
    }
};

template <class C, class R, class... A, R (C::*F)(A...) const>
struct Fn<F> : Call<R, A...> {
    using Self = C;
    static bool tryCall(lua_State* L, C* self, int* bad, int* results)
    {
        typename Call<R, A...>::Store store;
        if (!Call<R, A...>::read(L, store, bad)) {
            return false;
        }
        *results = Call<R, A...>::run(L, [self](auto&&... a) -> R { return (self->*F)(std::forward<decltype(a)>(a)...); }, store);
        return true;
    }
};

// A static function (create, getInstance...).
template <class R, class... A, R (*F)(A...)>
struct Fn<F> : Call<R, A...> {
    using Self = NoSelf;
    static bool tryCall(lua_State* L, NoSelf*, int* bad, int* results)
    {
        typename Call<R, A...>::Store store;
        if (!Call<R, A...>::read(L, store, bad)) {
            return false;
        }
        *results = Call<R, A...>::run(L, [](auto&&... a) -> R { return F(std::forward<decltype(a)>(a)...); }, store);
        return true;
    }
};

// A free function taking self first: an adapter for default arguments and small conversions.
template <auto F>
struct With;

template <class C, class R, class... A, R (*F)(C*, A...)>
struct With<F> : Call<R, A...> {
    using Self = C;
    static bool tryCall(lua_State* L, C* self, int* bad, int* results)
    {
        typename Call<R, A...>::Store store;
        if (!Call<R, A...>::read(L, store, bad)) {
            return false;
        }
        *results = Call<R, A...>::run(L, [self](auto&&... a) -> R { return F(self, std::forward<decltype(a)>(a)...); }, store);
        return true;
    }
};

std::string describeArities(std::initializer_list<int> arities);

template <class First, class... Rest>
struct SelfOfSet {
    using type = typename First::Self;
    static_assert((std::is_same<type, typename Rest::Self>::value && ...),
                  "one overload set binds functions of one class (or only static functions)");
};

template <class C, class Self>
bool tryOne(lua_State* L, Self* self, int argc, int* results, int* bad, const char** expected, bool* countFits)
{
    if (C::arity != argc) {
        return false;
    }
    *countFits = true;
    int b = 0;
    if (C::tryCall(L, self, &b, results)) {
        return true;
    }
    if (*expected == nullptr) {
        *expected = C::expected(b);
        *bad = b;
    }
    return false;
}

// The Lua function of an overload set: the first candidate whose argument count and kinds fit is
// called; otherwise the call is rejected with a log line naming the method and the argument.
template <class... Cs>
int overloads(lua_State* L)
{
    using Self = typename SelfOfSet<Cs...>::type;
    Self* self = nullptr;
    if constexpr (!std::is_same<Self, NoSelf>::value) {
        self = selfOf<Self>(L);
    } else if (!lua_istable(L, 1)) {
        // cc.Sprite.create() instead of cc.Sprite:create(): no class table in slot 1.
        luaL_error(L, "%s must be called with ':' on its class", boundName(L));
    }
    int argc = lua_gettop(L) - 1;
    int results = 0;
    int bad = 0;
    const char* expected = nullptr;
    bool countFits = false;
    if ((tryOne<Cs>(L, self, argc, &results, &bad, &expected, &countFits) || ...)) {
        return results;
    }
    if (!countFits) {
        raiseArgCount(L, argc, describeArities({Cs::arity...}));
    }
    raiseArgError(L, bad, expected);
}

// ---- classes from tables

struct Method {
    const char* name;
    lua_CFunction function;
};

// Adds functions to the class table on top of the stack, each a closure that knows its Lua name
// ("cc.Node:setPosition").
void addMethods(lua_State* L, const char* luaType, std::initializer_list<Method> methods);

// Registers a class and its methods: lua_binding::defineClass<Sprite>(L, "Sprite", "cc.Sprite",
// "cc.Node", {{"create", ...}, ...}). Call inside the module ("cc") being registered.
template <class T>
void defineClass(lua_State* L, const char* name, const char* luaType, const char* base,
                 std::initializer_list<Method> methods)
{
    lua_binding_begin_class<T>(L, name, luaType, base);
    addMethods(L, luaType, methods);
    tolua_endmodule(L);
}

// A class that is no engine object (cc.FileUtils, cc.SimpleAudioEngine...): no type mapping.
void definePlainClass(lua_State* L, const char* name, const char* luaType, const char* base,
                      std::initializer_list<Method> methods);

// Cuts every script value of a plain (not reference-counted) object loose before the object goes
// away: its methods then raise "invalid 'cobj'" instead of touching freed memory.
void detachPlainObject(lua_State* L, void* object, const char* luaType);

// Adds methods to an already registered class of the current module ("Node" in "cc").
void extendClass(lua_State* L, const char* name, const char* luaType, std::initializer_list<Method> methods);

// A script's `new()`: the object as its constructor leaves it, autoreleased like a create(), for
// the script to init.
template <class T>
T* newAutoreleased()
{
    auto* object = new T();
    object->autorelease();
    return object;
}

} // namespace lua_binding

// One candidate: a member function picked by its signature (for overloaded names)...
#define LUA_M(CLASS, NAME, ...) lua_binding::Fn<static_cast<lua_binding::MemberPtr<CLASS, __VA_ARGS__>>(&CLASS::NAME)>
// ... a static function picked by its signature ...
#define LUA_S(CLASS, NAME, ...) lua_binding::Fn<static_cast<lua_binding::FunctionPtr<__VA_ARGS__>>(&CLASS::NAME)>
// ... any function that is not overloaded ...
#define LUA_F(PTR) lua_binding::Fn<PTR>
// ... or an adapter taking self first.
#define LUA_W(FUNC) lua_binding::With<FUNC>
// The Lua function of one or more candidates.
#define LUA_OVERLOADS(...) (lua_binding::overloads<__VA_ARGS__>)
#define LUA_FN(PTR) (lua_binding::overloads<lua_binding::Fn<PTR>>)
