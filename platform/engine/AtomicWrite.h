#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Replaces the file at target with bytes so that a reader, a crash or a power cut only ever finds the old
// content or the new one, never a mix or a partial file. The file is written under a temporary name in
// the same folder (target's name followed by ".tmp-<process id>-<n>", a stale one of that name is
// overwritten), synced to the disk, renamed over
// target, and the folder is synced so that the rename itself is durable.
//
// - The folder must exist; it is not created.
// - On any failure (cannot create the temporary, a short write such as a full disk, a failed sync or
//   close, the rename) target is left as it was, the temporary is removed, false is returned and *error
//   (when given) says which step failed and why: "cannot create <temporary>: <reason>", "cannot write
//   <temporary>: <reason>" or "cannot replace <target>: <reason>".
// - Writers on several threads or processes never mix: each has its own temporary and the last rename
//   wins. A crash may leave a temporary behind; it is never mistaken for target.
// - The new file gets mode 0644 less the umask. A symbolic link at target is replaced, not followed.
// Safe to call from any thread; it throws nothing.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::string* error = nullptr) noexcept;

}  // namespace engine
