/*
 * Answers whether a package's file is present by asking StreamingAssetsHelper.
 */
#include "Lib/Base/Res/GameQueryServices.h"

#include "Lib/Base/Res/StreamingAssetsHelper/StreamingAssetsHelper.h"

// The CRC plays no part in the answer, so both overloads agree for the same package and file name.
bool GameQueryServices::Query(const std::string& packageName, const std::string& fileName,
                              const std::string& /*fileCRC*/) {
    return StreamingAssetsHelper::FileExists(packageName, fileName);
}

bool GameQueryServices::Query(const std::string& packageName, const std::string& fileName) {
    return StreamingAssetsHelper::FileExists(packageName, fileName);
}
