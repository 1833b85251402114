#pragma once
// Whole-file reads and writes for the program's own files. A write goes to a temporary file beside
// the target and is renamed over it, so a reader sees the old file or the new one, never a part.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zp {

// A file that cannot be read or written. The text names the file, the step and the system's
// reason, e.g. `cannot create a temporary file beside "/lab/a.zpc": Permission denied`.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Replaces (or creates) `path` with `content`: written, flushed to the disk and renamed over the
// target. An existing target keeps its permissions; a symbolic link keeps pointing to it. On
// failure nothing is left behind and the old file is unchanged; throws FileError.
void writeFileAtomically(const std::string& path, std::string_view content);

// The whole file. Throws FileError when it cannot be opened or read, or holds more than
// `maxBytes` bytes.
std::string readWholeFile(const std::string& path, std::size_t maxBytes);

}  // namespace zp
