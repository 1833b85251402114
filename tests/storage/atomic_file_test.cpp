// Whole-file writes replace the file in one step or leave it alone; reads name what failed.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "forms/golden.h"
#include "storage/atomic_file.h"
#include "storage/temp_folder.h"

namespace zp::test {
namespace {

// Fixture on a fresh temporary folder whose helpers turn a failing write or read into the thrown
// FileError's message, ready for the golden file.
class AtomicFile : public TempFolder {
  protected:
    // What a write or read threw, with the folder as DIR.
    std::string failure(const std::function<void()>& run) {
        // The folder name is random on each run, so every occurrence becomes DIR to keep the
        // golden text stable.
        std::string m = thrown<FileError>(run), dir = folder().string();
        for (std::size_t at; (at = m.find(dir)) != std::string::npos;)
            m.replace(at, dir.size(), "DIR");
        return m;
    }
    std::string write(const std::string& name, const std::string& content) {
        return failure([&] { writeFileAtomically(path(name), content); });
    }
    std::string read(const std::string& file) {
        // Passes 8 as the second argument; the test below reads the nine-byte file both with 9 and
        // through this helper, recording both outcomes.
        return failure([&] { readWholeFile(file, 8); });
    }
};

TEST_F(AtomicFile, ReplacesKeepsPermissionsFollowsALinkOrFailsNamingFileAndReason) {
    // Counts the process's open descriptors by listing /proc/self/fd, so it works only on Linux.
    const auto descriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const auto openBefore = descriptors();
    // The explicit length keeps the embedded NUL and the bytes after it, so CR LF pairs and NUL
    // must all come back byte for byte.
    const std::string content("a\r\nb\0c\r\n", 8);
    const fs::perms perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    writeFileAtomically(path("a.zpc"), "old");
    // These permissions, set on the old file, must survive the replacement, as checked below.
    fs::permissions(path("a.zpc"), perms);
    writeFileAtomically(path("a.zpc"), content);
    EXPECT_EQ(readWholeFile(path("a.zpc"), 8), content);
    EXPECT_EQ(fs::status(path("a.zpc")).permissions() & fs::perms::all, perms);
    EXPECT_EQ(fileCount(), 1);  // no temporary file left over
    // The link is relative to the folder; writing through it must replace the target and leave the
    // link a link.
    fs::create_symlink("a.zpc", path("link.zpc"));
    writeFileAtomically(path("link.zpc"), "via link");
    EXPECT_TRUE(fs::is_symlink(path("link.zpc")));
    EXPECT_EQ(readBytes(path("a.zpc")), "via link");

    // Failures leave the old file and name file and reason.
    Golden g(__FILE__);
    // A directory at the target path and a missing parent folder give two different reasons for a
    // failed write.
    fs::create_directory(path("dir"));
    writeBytes(path("a.zpc"), "123456789");
    g(write("dir", "x"), write("none/a.zpc", "x"));
    {
        // The limit is scoped to this block; "longer" is 6 bytes, past the 4-byte limit.
        FileSizeLimit limit(4);
        g(write("a.zpc", "longer"));
    }
    g(readWholeFile(path("a.zpc"), 9), read(path("a.zpc")), read(path("b.zpc")));
    g(read(folder().string()), fileCount());
    EXPECT_EQ(descriptors(), openBefore);  // none left open, none closed twice
}

TEST_F(AtomicFile, WriteProtectionIsKept) {
    // Root bypasses permission checks, so the read-only file and folder would not stop the write.
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
    Golden g(__FILE__);
    writeBytes(path("a.zpc"), "123456789");
    fs::permissions(path("a.zpc"), fs::perms::owner_read);
    g(write("a.zpc", "new"));
    fs::permissions(path("a.zpc"), fs::perms::owner_all);
    // Without write permission on the folder, nothing new can be created beside the file; TearDown
    // restores it before removing the folder.
    fs::permissions(folder(), fs::perms::owner_write, fs::perm_options::remove);
    g(write("a.zpc", "new"), readBytes(path("a.zpc")), fileCount());
}

}  // namespace
}  // namespace zp::test
