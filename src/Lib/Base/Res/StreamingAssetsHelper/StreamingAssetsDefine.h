#pragma once

// Where the package files that ship with the application sit inside its built-in data.
class StreamingAssetsDefine {
public:
    static constexpr const char* RootFolderName = "Packages";
};
