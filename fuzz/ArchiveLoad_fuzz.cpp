// Loads arbitrary bytes as an archive's index: never crashes, never opens a file outside the archive
// folder or the index itself, and every entry's text is "Broken" or read from inside the archive.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFile.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFilePathConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "FuzzCheck.h"
#include "FuzzEngine.h"

namespace fs = std::filesystem;

namespace {

using fuzz_support::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& base = fuzz_support::BootEngineOnce();
    const fs::path root = LogFilePathConfig::root();
    const fs::path archive = root / "0";
    // Releases the archives of the previous input and removes the root.
    ManagedLogFile::CleanUpManagedLogFile();
    fs::create_directories(archive);
    std::ofstream(archive / "_Indexer_", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::ofstream(archive / "Res", std::ios::binary) << "\xEF\xBB\xBFrecord one\n#End\n记录\n#End\n";

    LogFile& file = ManagedLogFile::GetLogFile(0);
    const int32_t count = file.logCount();
    Check(count >= 0 && static_cast<size_t>(count) <= size, "count bounded by the lines");
    for (int32_t k = 0; k < count && k < 256; ++k) {
        const LogReader entry = file[k];
        const std::string text = entry.msg();
        if (entry.IsBrokenReader || !LogFile::IsPlainFileName(entry.logFileName)) {
            Check(text == "Broken", "broken or foreign entry reads Broken");
            Check(entry.logIO == nullptr || entry.IsBrokenReader, "no file for a foreign name");
        }
    }
    // Only the archive folder may have gained files, and only plain names inside it.
    for (const auto& item : fs::directory_iterator(base)) {
        const std::string name = item.path().filename().string();
        Check(name == "Data" || name == "Persistent" || name == "BuiltinResources",
              "nothing beside the folders");
    }
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        Check(item.path().parent_path() == archive || item.path() == archive, "nothing outside the archive");
        Check(!item.is_directory() || item.path() == archive, "no folder inside the archive");
    }
    return 0;
}
