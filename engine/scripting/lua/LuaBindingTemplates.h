/*
 * Builds lua_CFunction bindings at compile time from a member-function pointer given as a template
 * argument, so each setter, getter or action is its own function with no stored state. readArg and
 * pushValue pick a conversion by the decayed value type with if constexpr, and a type with no
 * branch stops compilation. The LUA_SETTER, LUA_GETTER and LUA_ACTION macros name the
 * instantiation. LuaTypeName, specialised with LUA_BIND_TYPE_NAME, gives the Lua class name that
 * the self check and the rejection messages use.
 */
#pragma once
// Generic method bindings: setters and getters of one value, made from a member function pointer.
// Each checks self (its class or a subclass, alive; else a Lua error) and the argument (else the call
// is rejected with a log line).
#include <string>
#include <type_traits>

#include "LuaBindingSupport.h"
#include "LuaGeometryConversions.h"

// The Lua class name of a bound class (null for a class without one).
template <class T>
struct LuaTypeName {
    // Specialisations made with LUA_BIND_TYPE_NAME replace this null; setter, getter and action
    // pass the value both as the class that self must be and as the name in rejection messages.
    static constexpr const char* value = nullptr;
};

#define LUA_BIND_TYPE_NAME(CLASS, NAME)                                                                   \
    template <>                                                                                           \
    struct LuaTypeName<CLASS> {                                                                           \
        static constexpr const char* value = NAME;                                                        \
    }

namespace lua_binding {

// Reads the value at stack index lo into out and answers whether the conversion accepted it; V is
// decayed first, so a cv-qualified type still matches its branch.
template <class V>
bool readArg(lua_State* L, int lo, V* out)
{
    using D = std::decay_t<V>;
    if constexpr (std::is_same<D, bool>::value) {
        return luaval_to_boolean(L, lo, out);
    } else if constexpr (std::is_same<D, float>::value) {
        return luaval_to_float(L, lo, out);
    } else if constexpr (std::is_same<D, double>::value) {
        return luaval_to_number(L, lo, out);
    } else if constexpr (std::is_same<D, int>::value) {
        return luaval_to_int32(L, lo, out);
    } else if constexpr (std::is_same<D, unsigned int>::value) {
        return luaval_to_uint32(L, lo, out);
    } else if constexpr (std::is_same<D, unsigned char>::value) {
        // A byte (opacity, a colour channel) is a quantity: 300 is 255, -1 is 0.
        double value = 0;
        if (!luaval_to_number(L, lo, &value)) {
            return false;
        }
        *out = held_from_double<unsigned char>(value);
        return true;
    } else if constexpr (std::is_same<D, std::string>::value) {
        return luaval_to_std_string(L, lo, out);
    } else if constexpr (std::is_same<D, cocos2d::Vec2>::value) {
        return luaval_to_vec2(L, lo, out);
    } else if constexpr (std::is_same<D, cocos2d::Size>::value) {
        return luaval_to_size(L, lo, out);
    } else if constexpr (std::is_same<D, cocos2d::Rect>::value) {
        return luaval_to_rect(L, lo, out);
    } else if constexpr (std::is_same<D, cocos2d::Color3B>::value) {
        return luaval_to_color3b(L, lo, out);
    } else if constexpr (std::is_same<D, cocos2d::Color4B>::value) {
        return luaval_to_color4b(L, lo, out);
    } else if constexpr (std::is_same<D, cocos2d::Color4F>::value) {
        return luaval_to_color4f(L, lo, out);
    } else if constexpr (std::is_same<D, cocos2d::BlendFunc>::value) {
        return luaval_to_blendfunc(L, lo, out);
    } else {
        // The condition depends on D, so it fails only when a type with no branch is instantiated,
        // which makes a missing conversion a compile error instead of a runtime false.
        static_assert(sizeof(D) == 0, "no Lua conversion for this type");
        return false;
    }
}

template <class V>
void pushValue(lua_State* L, const V& value)
{
    using D = std::decay_t<V>;
    // bool is tested before the arithmetic branch because std::is_arithmetic holds for bool too;
    // in the other order, true would reach Lua as the number 1.
    if constexpr (std::is_same<D, bool>::value) {
        lua_pushboolean(L, value);
    } else if constexpr (std::is_arithmetic<D>::value) {
        // Every other arithmetic type, int and unsigned char included, goes out as a lua_Number,
        // so a byte of 255 reads as 255 in the script.
        lua_pushnumber(L, static_cast<lua_Number>(value));
    } else if constexpr (std::is_same<D, std::string>::value) {
        // Pushing by length keeps a string that holds zero bytes whole.
        lua_pushlstring(L, value.data(), value.size());
    } else if constexpr (std::is_same<D, cocos2d::Vec2>::value) {
        vec2_to_luaval(L, value);
    } else if constexpr (std::is_same<D, cocos2d::Size>::value) {
        size_to_luaval(L, value);
    } else if constexpr (std::is_same<D, cocos2d::Rect>::value) {
        rect_to_luaval(L, value);
    } else if constexpr (std::is_same<D, cocos2d::Color3B>::value) {
        color3b_to_luaval(L, value);
    } else if constexpr (std::is_same<D, cocos2d::Color4B>::value) {
        color4b_to_luaval(L, value);
    } else if constexpr (std::is_same<D, cocos2d::Color4F>::value) {
        color4f_to_luaval(L, value);
    } else if constexpr (std::is_same<D, cocos2d::BlendFunc>::value) {
        blendfunc_to_luaval(L, value);
    } else {
        static_assert(sizeof(D) == 0, "no Lua conversion for this type");
    }
}

// Binds void T::Method(A): self is at slot 1 and exactly one argument follows it at slot 2.
template <class T, class A, void (T::*Method)(A)>
int setter(lua_State* L)
{
    // Self is checked before the count, so a call with a wrong self raises a Lua error even when
    // its argument count is also wrong.
    T* self = lua_binding_self<T>(L, LuaTypeName<T>::value, "setter");
    // The value is decayed and value-initialised, so a const Vec2& parameter reads into a Vec2
    // that starts at zero.
    std::decay_t<A> value{};
    if (lua_binding_argc(L) != 1) {
        return lua_binding_argc_error(L, LuaTypeName<T>::value, lua_binding_argc(L), "1");
    }
    // A failed read rejects the call before Method runs, so the object is left unchanged.
    if (!readArg(L, 2, &value)) {
        return lua_binding_args_error(L, LuaTypeName<T>::value);
    }
    (self->*Method)(value);
    return 0;
}

// Binds R T::Method() const: it takes no argument after self and answers one value, converted by
// pushValue.
template <class T, class R, R (T::*Method)() const>
int getter(lua_State* L)
{
    T* self = lua_binding_self<T>(L, LuaTypeName<T>::value, "getter");
    if (lua_binding_argc(L) != 0) {
        return lua_binding_argc_error(L, LuaTypeName<T>::value, lua_binding_argc(L), "0");
    }
    pushValue(L, (self->*Method)());
    return 1;
}

// Unlike setter and getter, it checks no argument count, so any arguments after self are ignored.
template <class T, void (T::*Method)()>
int action(lua_State* L)
{
    T* self = lua_binding_self<T>(L, LuaTypeName<T>::value, "method");
    (self->*Method)();
    return 0;
}

} // namespace lua_binding

// The static_cast picks the overload whose signature is exactly void(TYPE), so an overloaded
// method name still gives one pointer; TYPE must match the declared parameter, const and reference
// included.
#define LUA_SETTER(CLASS, TYPE, METHOD)                                                                   \
    (lua_binding::setter<CLASS, TYPE, static_cast<void (CLASS::*)(TYPE)>(&CLASS::METHOD)>)
#define LUA_GETTER(CLASS, TYPE, METHOD)                                                                   \
    (lua_binding::getter<CLASS, TYPE, static_cast<TYPE (CLASS::*)() const>(&CLASS::METHOD)>)
#define LUA_ACTION(CLASS, METHOD) (lua_binding::action<CLASS, static_cast<void (CLASS::*)()>(&CLASS::METHOD)>)
