#pragma once
#include <string>
#include <unordered_map>

#include "base/CCRef.h"

namespace cocos2d {

class GLProgram;

// The named programs: the built-in ones and those the game adds.
class GLProgramCache : public Ref {
public:
    GLProgramCache();
    ~GLProgramCache();

    static GLProgramCache* getInstance();
    static void destroyInstance();

    void loadDefaultGLPrograms();
    // After a context loss: drops the GL objects of every program; they compile again on next use.
    void reloadDefaultGLPrograms();

    GLProgram* getGLProgram(const std::string& key);
    void addGLProgram(GLProgram* program, const std::string& key);

private:
    bool init();
    std::unordered_map<std::string, GLProgram*> _programs;
};

} // namespace cocos2d
