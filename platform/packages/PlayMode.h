#pragma once

namespace packages {

// How a package finds its files. EditorSimulate: a package built from its source folder by the builder
// library; Offline: the package that ships in the application's data folder; Host: built-in files from
// the data folder, every other file downloaded from a host into the cache; Web: not supported here.
enum class PlayMode { EditorSimulate, Offline, Host, Web };

}  // namespace packages
