#include "storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

namespace zp {

namespace {

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

[[noreturn]] void fail(const std::string& step, const std::string& path, int error) {
    throw FileError(step + " " + quoted(path) + ": " + std::strerror(error));
}

// A descriptor that is closed at the end of its scope unless closed on purpose before.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and returns the error (0 when it closed cleanly): on some file systems the
    // write only fails here.
    int close() {
        const int rc = ::close(std::exchange(fd_, -1));
        return rc == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

// The temporary file beside the target; removed at the end of its scope unless it was renamed.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::filesystem::path& target) {
        const std::filesystem::path folder = target.parent_path();
        std::random_device random;
        std::uniform_int_distribution<unsigned> digit(0, 15);
        int error = EEXIST;
        for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
            std::string name = "." + target.filename().string() + ".tmp-";
            for (int i = 0; i < 8; ++i) name += "0123456789abcdef"[digit(random)];
            path_ = (folder / name).string();
            // 0666 so that the process's umask decides, as for any file it creates.
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            error = fd_ < 0 ? errno : 0;
        }
        if (fd_ < 0) fail("cannot create a temporary file beside", target.string(), error);
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!kept_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    int close() {
        Descriptor d(std::exchange(fd_, -1));
        return d.close();
    }
    void keep() { kept_ = true; }

  private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

void writeAll(int fd, std::string_view content, const std::string& target) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write", target, errno);
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Makes the rename itself durable. A folder that cannot be synced still holds the new file, so
// this is done on a best-effort basis.
void syncFolder(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    Descriptor d(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.get() >= 0) ::fsync(d.get());
}

}  // namespace

void writeFileAtomically(const std::string& given, std::string_view content) {
    // A link stays a link: the file it points to is the one replaced.
    std::error_code linkError;
    std::string path = given;
    if (std::filesystem::is_symlink(given, linkError)) {
        path = std::filesystem::weakly_canonical(given, linkError).string();
        if (linkError) fail("cannot follow the link", given, linkError.value());
    }
    const std::filesystem::path target(path);
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) fail("cannot replace", path, EISDIR);
    // A write-protected file stays protected, although the rename could replace it.
    if (exists && ::access(path.c_str(), W_OK) != 0) fail("cannot write", path, errno);

    TemporaryFile temporary(target);
    writeAll(temporary.fd(), content, path);
    if (exists) ::fchmod(temporary.fd(), existing.st_mode & 07777);
    if (::fsync(temporary.fd()) != 0) fail("cannot flush", path, errno);
    if (const int error = temporary.close()) fail("cannot write", path, error);
    if (::rename(temporary.path().c_str(), path.c_str()) != 0) fail("cannot replace", path, errno);
    temporary.keep();
    syncFolder(target);
}

std::string readWholeFile(const std::string& path, std::size_t maxBytes) {
    Descriptor d(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (d.get() < 0) fail("cannot open", path, errno);
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(d.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot read", path, errno);
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
        if (content.size() > maxBytes) {
            throw FileError(quoted(path) + " is larger than " + std::to_string(maxBytes) +
                            " bytes");
        }
    }
    return content;
}

}  // namespace zp
