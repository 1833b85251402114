// Whole-file writes replace the file in one step or leave it alone; reads name what failed.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "storage/atomic_file.h"
#include "storage/temp_folder.h"

namespace zp::test {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public TempFolder {
  protected:
    std::string failure(const std::string& path, const std::string& content) {
        try {
            writeFileAtomically(path, content);
        } catch (const FileError& e) {
            return e.what();
        }
        return "(written)";
    }
    static std::string readFailure(const std::string& path, std::size_t maxBytes) {
        try {
            readWholeFile(path, maxBytes);
        } catch (const FileError& e) {
            return e.what();
        }
        return "(read)";
    }
};

TEST_F(AtomicFile, ReplacesTheContentAndKeepsThePermissions) {
    const std::string content("a\r\nb\0c\r\n", 8);
    writeFileAtomically(path("a.zpc"), "old");
    fs::permissions(path("a.zpc"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    writeFileAtomically(path("a.zpc"), content);
    EXPECT_EQ(readBytes(path("a.zpc")), content);
    EXPECT_EQ(readWholeFile(path("a.zpc"), 8), content);
    EXPECT_EQ(fs::status(path("a.zpc")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fileCount(), 1);  // no temporary file left over

    fs::create_symlink("a.zpc", path("link.zpc"));
    writeFileAtomically(path("link.zpc"), "via link");
    EXPECT_TRUE(fs::is_symlink(path("link.zpc")));
    EXPECT_EQ(readBytes(path("a.zpc")), "via link");
}

TEST_F(AtomicFile, AFailedWriteLeavesTheOldFileAndNamesFileAndReason) {
    fs::create_directory(path("dir"));
    EXPECT_EQ(failure(path("dir"), "x"), "cannot replace \"" + path("dir") + "\": Is a directory");
    EXPECT_EQ(failure(path("none/a.zpc"), "x"), "cannot create a temporary file beside \"" +
                                                    path("none/a.zpc") +
                                                    "\": No such file or directory");
    writeBytes(path("a.zpc"), "old");
    {
        FileSizeLimit limit(4);
        EXPECT_EQ(failure(path("a.zpc"), "longer"),
                  "cannot write \"" + path("a.zpc") + "\": File too large");
    }
    EXPECT_EQ(readBytes(path("a.zpc")), "old");
    EXPECT_EQ(fileCount(), 2);
}

TEST_F(AtomicFile, ReadsRefuseFoldersMissingAndOversizedFiles) {
    writeBytes(path("a.zpc"), "123456789");
    EXPECT_EQ(readWholeFile(path("a.zpc"), 9), "123456789");
    EXPECT_EQ(readFailure(path("a.zpc"), 8), "\"" + path("a.zpc") + "\" is larger than 8 bytes");
    EXPECT_EQ(readFailure(path("b.zpc"), 8),
              "cannot open \"" + path("b.zpc") + "\": No such file or directory");
    EXPECT_EQ(readFailure(folder().string(), 8),
              "cannot read \"" + folder().string() + "\": Is a directory");
}

TEST_F(AtomicFile, WriteProtectionIsKept) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
    writeBytes(path("a.zpc"), "old");
    fs::permissions(path("a.zpc"), fs::perms::owner_read);
    EXPECT_EQ(failure(path("a.zpc"), "new"),
              "cannot write \"" + path("a.zpc") + "\": Permission denied");
    fs::permissions(path("a.zpc"), fs::perms::owner_all);
    fs::permissions(folder(), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(failure(path("a.zpc"), "new"),
              "cannot create a temporary file beside \"" + path("a.zpc") + "\": Permission denied");
    EXPECT_EQ(readBytes(path("a.zpc")), "old");
    EXPECT_EQ(fileCount(), 1);
}

}  // namespace
}  // namespace zp::test
