#include "engine/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace engine {

namespace {

std::string failure(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

// Closes a descriptor when the scope ends, unless it was closed on purpose.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the outcome (a delayed write error shows up here).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Creates a temporary file beside `path` under a fresh name and returns its descriptor
// (or -1, errno set). O_EXCL never opens what is there already, a link least of all, so
// nothing left in the folder (by a crash or by anyone else) is written through or in
// the way.
int createTemporary(const std::string& path, std::string& temporary) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 pick{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = path + ".";
        for (int i = 0; i < 8; ++i) name += kLetters[letter(pick)];
        name += ".tmp";
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) {
            temporary = std::move(name);
            return fd;
        }
    }
    return -1;  // errno is EEXIST
}

}  // namespace

bool writeFileAtomic(const std::string& path, std::string_view content, std::string& error) {
    std::string temporary;
    bool ok = false;
    {
        Descriptor fd(createTemporary(path, temporary));
        if (fd.get() < 0) {
            error = failure("cannot create the temporary file");
            return false;
        }
        if (!writeAll(fd.get(), content))
            error = failure("cannot write");
        else if (::fsync(fd.get()) != 0)
            error = failure("cannot flush to disk");
        else if (!fd.close())
            error = failure("cannot close");
        else
            ok = true;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = failure("cannot replace the file");
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename is only lasting once the folder's entry is on the disk as well.
    Descriptor folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
    return true;
}

ReadResult readFileBounded(const std::string& path, std::size_t maxBytes) {
    ReadResult result;
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT) return result;
        result.status = ReadResult::Status::Failed;
        result.error = failure("cannot open");
        return result;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        result.status = ReadResult::Status::Failed;
        result.error =
            S_ISDIR(info.st_mode) ? "a folder stands in its place" : "not a regular file";
        return result;
    }
    result.content.resize(maxBytes);
    std::size_t got = 0;
    while (got < maxBytes) {
        const ssize_t n = ::read(fd.get(), result.content.data() + got, maxBytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.status = ReadResult::Status::Failed;
            result.error = failure("cannot read");
            result.content.clear();
            return result;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    result.content.resize(got);
    char extra = 0;
    result.truncated = got == maxBytes && ::read(fd.get(), &extra, 1) == 1;
    result.status = ReadResult::Status::Read;
    return result;
}

}  // namespace engine
