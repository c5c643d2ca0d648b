/*
 * Shared macros: namespace wrappers; null-checked delete, free, release and retain helpers;
 * property macros that declare a field and virtual accessors; and constants selecting the Linux
 * platform with script binding enabled. Each property macro ends in public access, so any members
 * written after it in a class are public.
 */
#pragma once
// Macros the engine's headers and the client's code share.

#define NS_CC_BEGIN namespace cocos2d {
#define NS_CC_END }
#define USING_NS_CC using namespace cocos2d
#define NS_CC_EXT_BEGIN namespace cocos2d { namespace extension {
#define NS_CC_EXT_END } }
#define USING_NS_CC_EXT using namespace cocos2d::extension

#define CC_DLL

// The do/while(0) wrapper makes each macro a single statement that works after an unbraced
// if/else. Resetting p to null makes a second delete harmless.
#define CC_SAFE_DELETE(p) do { delete (p); (p) = nullptr; } while (0)
#define CC_SAFE_DELETE_ARRAY(p) do { delete[] (p); (p) = nullptr; } while (0)
#define CC_SAFE_FREE(p) do { if (p) { free(p); (p) = nullptr; } } while (0)
#define CC_SAFE_RELEASE(p) do { if (p) { (p)->release(); } } while (0)
#define CC_SAFE_RELEASE_NULL(p) do { if (p) { (p)->release(); (p) = nullptr; } } while (0)
#define CC_SAFE_RETAIN(p) do { if (p) { (p)->retain(); } } while (0)
// Breaks only the innermost enclosing loop or switch.
#define CC_BREAK_IF(cond) if (cond) break

#define CC_UNUSED_PARAM(unusedparam) (void)(unusedparam)

#define CC_DISALLOW_COPY_AND_ASSIGN(TypeName) \
    TypeName(const TypeName&) = delete;       \
    TypeName& operator=(const TypeName&) = delete

// Only declares the getter; the class must define it itself.
#define CC_PROPERTY_READONLY(varType, varName, funName) \
protected: varType varName;                             \
public: virtual varType get##funName(void) const;

#define CC_PROPERTY(varType, varName, funName)  \
protected: varType varName;                     \
public: virtual varType get##funName(void);     \
public: virtual void set##funName(varType var);

#define CC_SYNTHESIZE_READONLY(varType, varName, funName) \
protected: varType varName;                               \
public: virtual varType get##funName(void) const { return varName; }

#define CC_SYNTHESIZE(varType, varName, funName)                     \
protected: varType varName;                                          \
public: virtual varType get##funName(void) const { return varName; } \
public: virtual void set##funName(varType var) { varName = var; }

// The new value is retained before the old one is released, so it survives even when the old
// object held its only reference. The field must start null, because the setter releases whatever
// it holds.
#define CC_SYNTHESIZE_RETAIN(varType, varName, funName)              \
private: varType varName;                                            \
public: virtual varType get##funName(void) const { return varName; } \
public: virtual void set##funName(varType var) {                     \
    if (varName != var) { CC_SAFE_RETAIN(var); CC_SAFE_RELEASE(varName); varName = var; } }

// `create` factories return null when `init` fails, otherwise an autoreleased object.
#define CREATE_FUNC(__TYPE__)                   \
static __TYPE__* create()                       \
{                                               \
    __TYPE__* pRet = new __TYPE__();            \
    if (pRet && pRet->init()) {                 \
        pRet->autorelease();                    \
        return pRet;                            \
    }                                           \
    delete pRet;                                \
    return nullptr;                             \
}

// The target platform is Linux, with script binding enabled.
#define CC_TARGET_OS_LINUX 1
#define CC_PLATFORM_LINUX 5
#define CC_TARGET_PLATFORM CC_PLATFORM_LINUX
#define CC_ENABLE_SCRIPT_BINDING 1
