// Whole-file writes replace the file in one step or leave it alone; reads name what failed.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "forms/golden.h"
#include "storage/atomic_file.h"
#include "storage/temp_folder.h"

namespace zp::test {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public TempFolder {
  protected:
    std::string write(const std::string& name, const std::string& content) {
        return thrown<FileError>([&] { writeFileAtomically(path(name), content); });
    }
    std::string read(const std::string& file, std::size_t maxBytes) {
        return thrown<FileError>([&] { readWholeFile(file, maxBytes); });
    }
    std::string quoted(const std::string& name) const { return "\"" + path(name) + "\""; }
};

TEST_F(AtomicFile, ReplacesTheContentKeepsThePermissionsAndFollowsALink) {
    const std::string content("a\r\nb\0c\r\n", 8);
    const fs::perms perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    writeFileAtomically(path("a.zpc"), "old");
    fs::permissions(path("a.zpc"), perms);
    writeFileAtomically(path("a.zpc"), content);
    EXPECT_EQ(readWholeFile(path("a.zpc"), 8), content);
    EXPECT_EQ(fs::status(path("a.zpc")).permissions() & fs::perms::all, perms);
    EXPECT_EQ(fileCount(), 1);  // no temporary file left over
    fs::create_symlink("a.zpc", path("link.zpc"));
    writeFileAtomically(path("link.zpc"), "via link");
    EXPECT_TRUE(fs::is_symlink(path("link.zpc")));
    EXPECT_EQ(readBytes(path("a.zpc")), "via link");
}

TEST_F(AtomicFile, FailuresLeaveTheOldFileAndNameFileAndReason) {
    fs::create_directory(path("dir"));
    EXPECT_EQ(write("dir", "x"), "cannot replace " + quoted("dir") + ": Is a directory");
    EXPECT_EQ(write("none/a.zpc", "x"), "cannot create a temporary file beside " +
                                            quoted("none/a.zpc") + ": No such file or directory");
    writeBytes(path("a.zpc"), "123456789");
    {
        FileSizeLimit limit(4);
        EXPECT_EQ(write("a.zpc", "longer"), "cannot write " + quoted("a.zpc") + ": File too large");
    }
    EXPECT_EQ(readWholeFile(path("a.zpc"), 9), "123456789");
    EXPECT_EQ(read(path("a.zpc"), 8), quoted("a.zpc") + " is larger than 8 bytes");
    EXPECT_EQ(read(path("b.zpc"), 8),
              "cannot open " + quoted("b.zpc") + ": No such file or directory");
    EXPECT_EQ(read(folder().string(), 8),
              "cannot read \"" + folder().string() + "\": Is a directory");
    EXPECT_EQ(fileCount(), 2);
}

TEST_F(AtomicFile, WriteProtectionIsKept) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
    writeBytes(path("a.zpc"), "123456789");
    fs::permissions(path("a.zpc"), fs::perms::owner_read);
    EXPECT_EQ(write("a.zpc", "new"), "cannot write " + quoted("a.zpc") + ": Permission denied");
    fs::permissions(path("a.zpc"), fs::perms::owner_all);
    fs::permissions(folder(), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(write("a.zpc", "new"),
              "cannot create a temporary file beside " + quoted("a.zpc") + ": Permission denied");
    EXPECT_EQ(readBytes(path("a.zpc")), "123456789");
    EXPECT_EQ(fileCount(), 1);
}

}  // namespace
}  // namespace zp::test
