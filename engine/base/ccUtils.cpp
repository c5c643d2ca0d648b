#include "base/ccUtils.h"

#include <cctype>
#include <fstream>
#include <map>

#include "2d/CCNode.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerCustom.h"
#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGLViewSDL.h"

namespace cocos2d {
namespace utils {

namespace {

struct CaptureRequest {
    std::function<void(bool, const std::string&)> afterCaptured;
    std::string outputFile;
};

// The requests for the next frame, and the one listener that serves them all from one read-back
// (2,000 requests in a frame would otherwise read it back 2,000 times).
std::vector<CaptureRequest> s_pendingCaptures;
EventListenerCustom* s_captureListener = nullptr;

std::string fileKind(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    std::string kind = dot == std::string::npos ? std::string() : path.substr(dot);
    for (char& c : kind) c = char(std::tolower(static_cast<unsigned char>(c)));
    return kind;
}

bool copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!in || !out) return false;
    out << in.rdbuf();
    return bool(out.flush());
}

// Reads the frame once and writes it to every requested file: each kind of file (".png", ".jpg")
// is encoded once and copied to the further files of its kind.
void serveCaptures()
{
    Director::getInstance()->getEventDispatcher()->removeEventListener(s_captureListener);
    s_captureListener->release();
    s_captureListener = nullptr;
    std::vector<CaptureRequest> requests;
    requests.swap(s_pendingCaptures);

    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    auto* view = dynamic_cast<GLViewSDL*>(Director::getInstance()->getOpenGLView());
    const bool read = view && view->readPixels(&rgba, &width, &height);
    if (!read) log("captureScreen: no frame to read (no display); nothing saved");

    std::map<std::string, std::string> encodedByKind; // kind -> the file written for it
    std::map<std::string, bool> outcomeByFile;
    std::vector<bool> outcomes;
    for (const CaptureRequest& request : requests) {
        auto done = outcomeByFile.find(request.outputFile);
        if (done == outcomeByFile.end()) {
            bool saved = false;
            if (read) {
                const std::string kind = fileKind(request.outputFile);
                auto encoded = encodedByKind.find(kind);
                if (encoded != encodedByKind.end()) {
                    saved = copyFile(encoded->second, request.outputFile);
                } else {
                    saved = savePixelsAsPNG(rgba, width, height, request.outputFile);
                    if (saved) encodedByKind[kind] = request.outputFile;
                }
                if (!saved) log("captureScreen: cannot write \"%s\"", request.outputFile.c_str());
            }
            done = outcomeByFile.emplace(request.outputFile, saved).first;
        }
        outcomes.push_back(done->second);
    }
    // The functions last: one may ask for the next frame again.
    for (size_t k = 0; k < requests.size(); ++k) {
        if (requests[k].afterCaptured) requests[k].afterCaptured(outcomes[k], requests[k].outputFile);
    }
}

} // namespace

void captureScreen(const std::function<void(bool, const std::string&)>& afterCaptured, const std::string& filename)
{
    const std::string outputFile =
        filename.find('/') != std::string::npos ? filename : FileUtils::getInstance()->getWritablePath() + filename;
    if (s_captureListener && s_captureListener->getReferenceCount() == 1) {
        // Only this module holds the listener: the director whose next frame the requests waited
        // for is gone, and they with it.
        s_captureListener->release();
        s_captureListener = nullptr;
        s_pendingCaptures.clear();
    }
    s_pendingCaptures.push_back({afterCaptured, outputFile});
    if (s_captureListener) return;
    s_captureListener = Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        Director::EVENT_AFTER_DRAW, [](EventCustom*) { serveCaptures(); });
    // Kept past its dispatcher, so that the next request can tell whether that one still holds it.
    s_captureListener->retain();
}

std::vector<Node*> findChildren(const Node& node, const std::string& name)
{
    std::vector<Node*> found;
    node.enumerateChildren(name, [&found](Node* child) {
        found.push_back(child);
        return false;
    });
    return found;
}

} // namespace utils
} // namespace cocos2d
