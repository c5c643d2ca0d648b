#pragma once
// Small helpers of the engine's utils namespace: a screenshot of the next frame, and the
// descendants of a node that a name (or name pattern) finds.
#include <functional>
#include <string>
#include <vector>

namespace cocos2d {

class Node;

namespace utils {

// Saves the next frame drawn to `filename` (a PNG; a name without a folder goes into the writable
// folder) once it is drawn, then calls afterCaptured(succeeded, outputFile). Without a GL view
// (display mode none) nothing is drawn, and afterCaptured(false, outputFile) comes after the frame.
// Every request for the same frame is served from one read-back of it (and one encoding per kind
// of file), in the order they came; a file that cannot be written is logged.
void captureScreen(const std::function<void(bool, const std::string&)>& afterCaptured, const std::string& filename);

// The nodes under `node` that node.enumerateChildren(name, ...) visits, in its order.
std::vector<Node*> findChildren(const Node& node, const std::string& name);

} // namespace utils
} // namespace cocos2d
