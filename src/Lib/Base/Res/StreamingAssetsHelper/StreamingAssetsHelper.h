#pragma once

#include <string>
#include <unordered_set>

// The names of the package files that ship inside the application, read once from the built-in resource
// "BuildinFileManifest" into a hash set, so that each question is one lookup. Names compare exactly
// (case-sensitive). The list is looked for on the first Init or FileExists of an engine boot and then kept
// for the rest of that boot: later changes to the asset are not seen; a missing list is not looked for
// again and answers false for every name. Not synchronized: main thread only.
class StreamingAssetsHelper final {
public:
    StreamingAssetsHelper() = default;

    // Reads the list unless it was already looked for.
    static void Init();
    // Whether fileName is in the list. packageName is not looked at: one list serves every package.
    static bool FileExists(const std::string& packageName, const std::string& fileName);

private:
    static bool _isInit;
    static std::unordered_set<std::string> _cacheData;
};
