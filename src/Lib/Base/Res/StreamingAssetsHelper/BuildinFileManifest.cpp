#include "Lib/Base/Res/StreamingAssetsHelper/BuildinFileManifest.h"

#include "platform/engine/FieldReader.h"

void BuildinFileManifest::ReadFields(const engine::FieldReader& reader) {
    engine::Asset::ReadFields(reader);
    reader.Read("BuildinFiles", BuildinFiles);
}
