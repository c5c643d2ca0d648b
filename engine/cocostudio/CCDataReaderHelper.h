#pragma once
// Reads armature export documents (".ExportJson" text, or its binary twin ".ExportJsonBin", and
// the earlier editor's ".xml" form) into the ArmatureDataManager: synchronously, or on a loader
// thread with the result handed to the main thread. The ".csb" form is not supported: it loads
// nothing.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "base/CCRef.h"
#include "cocostudio/CCDatas.h"

namespace cocos2d {
class Scheduler;
}

namespace cocostudio {

// What one document holds, decoded but not yet registered.
struct DecodedDocument {
    DecodedDocument() = default;
    ~DecodedDocument();
    DecodedDocument(const DecodedDocument&) = delete;
    DecodedDocument& operator=(const DecodedDocument&) = delete;

    // Each holds one reference, dropped by the destructor.
    std::vector<ArmatureData*> armatures;
    std::vector<AnimationData*> animations;
    std::vector<TextureData*> textures;
    // Sheets of "config_file_path" (plist, image), under the document's folder.
    std::vector<std::pair<std::string, std::string>> sheets;
    float contentScale = 1.0f;
    bool keepPixelFormat = false;
};

// The file being read and where its relative names point.
struct DataInfo {
    std::string filename;
    std::string baseFilePath;
    float contentScale = 1.0f;
    float cocoStudioVersion = 0.1f;
    bool asyncLoad = false;
    // Whether an asynchronous load reads "config_file_path" (the manager's setting when asked).
    bool asyncAutoLoad = false;
    // Sheets of an asynchronous load, loaded on the main thread by addDataAsyncCallBack.
    std::queue<std::string> configFileQueue;
};

class DataReaderHelper : public cocos2d::Ref {
public:
    static DataReaderHelper* getInstance();
    // Stops the loader thread (finishing the document it reads), drops undelivered results and
    // forgets the list of loaded documents.
    static void purge();

    static void setPositionReadScale(float scale);
    static float getPositionReadScale();

    // Loads a document once (a path already in the list of loaded documents is skipped). A
    // ".ExportJson" name whose binary twin exists is read from the twin; the text file is then not
    // opened. A document that cannot be read or decoded loads nothing (with a log line).
    static void addDataFromFile(const std::string& filePath);

    // Reads the document on the loader thread (the text file, or its binary twin when the text
    // file is absent); its data, the sheets of its "config_file_path" and the explicit sheet
    // (plistPath + imagePath, when both are given) are registered on the main thread, where
    // `callback` then receives the share of pending asynchronous loads that is done (1 when all
    // are). A path already loaded calls back at once.
    void addDataFromFileAsync(const std::string& imagePath, const std::string& plistPath,
                              const std::string& filePath, const std::function<void(float)>& callback);

    // Registers the results the loader thread has finished; runs on the main thread.
    void addDataAsyncCallBack(float dt);

    static void removeConfigFile(const std::string& configFile);
    static const std::vector<std::string>& getConfigFileList() { return _configFileList; }

    // Registers the armature, animation and texture data of a document of the XML form.
    static void addDataFromCache(const std::string& fileContent, DataInfo* dataInfo);
    // Registers the armature, animation and texture data of a text document, then loads its sheets.
    static void addDataFromJsonCache(const std::string& fileContent, DataInfo* dataInfo);
    // The same for the bytes of a binary document.
    static void addDataFromJsonBinCache(const unsigned char* bytes, unsigned long size, DataInfo* dataInfo);
    // Fills `doc` from a binary file (resolved and read through the file utilities). A file that
    // cannot be read or is malformed leaves `doc` null.
    static void decodeJsonBin(const std::string& fileName, rapidjson::Document& doc);

    // Decodes a parsed document (an object) into `out`. False, with a log line, for a document
    // that is no object.
    static bool decodeDocument(const rapidjson::Value& json, DataInfo* dataInfo, DecodedDocument* out);
    static ArmatureData* decodeArmature(const rapidjson::Value& json, DataInfo* dataInfo);
    static BoneData* decodeBone(const rapidjson::Value& json, DataInfo* dataInfo);
    static DisplayData* decodeBoneDisplay(const rapidjson::Value& json, DataInfo* dataInfo);
    static AnimationData* decodeAnimation(const rapidjson::Value& json, DataInfo* dataInfo);
    static MovementData* decodeMovement(const rapidjson::Value& json, DataInfo* dataInfo);
    static MovementBoneData* decodeMovementBone(const rapidjson::Value& json, DataInfo* dataInfo);
    static FrameData* decodeFrame(const rapidjson::Value& json, DataInfo* dataInfo);
    static TextureData* decodeTexture(const rapidjson::Value& json);
    static ContourData* decodeContour(const rapidjson::Value& json);
    static void decodeNode(BaseData* node, const rapidjson::Value& json, DataInfo* dataInfo);

    DataReaderHelper();
    ~DataReaderHelper();

private:
    struct AsyncJob;
    void loaderMain();
    static bool loadJsonText(const char* text, size_t size, DataInfo* dataInfo);
    static bool loadJsonBin(const unsigned char* bytes, unsigned long size, DataInfo* dataInfo);
    static bool loadXmlText(const char* text, size_t size, DataInfo* dataInfo);
    // Registers a decoded document and loads its sheets (main thread).
    static void commitDocument(DecodedDocument& doc, const std::string& configFilePath, bool keepPixelFormat);

    static std::vector<std::string> _configFileList;
    static DataReaderHelper* _dataReaderHelper;

    std::thread _loadingThread;
    std::mutex _queueMutex;
    std::condition_variable _sleepCondition;
    std::deque<std::shared_ptr<AsyncJob>> _asyncJobs;
    bool _needQuit = false;

    // Main thread only.
    int _asyncRefCount = 0;
    int _asyncRefTotalCount = 0;
    // Finished jobs waiting for the main thread, in the order they finished.
    std::mutex _doneMutex;
    std::deque<std::shared_ptr<AsyncJob>> _doneJobs;
};

} // namespace cocostudio
