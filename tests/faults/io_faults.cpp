// A shim for LD_PRELOAD that makes the file calls on one file fail, as a failing disk, a full one
// or a process out of file handles would, for tests that run the game's own binary:
//   GEARFUSE_FAULT_PATH   the file (as the game opens it)
//   GEARFUSE_FAULT_AT     "open" (every open of the file), "read" (every read of it once open) or
//                         "write" (every write to a temporary file of a save: PATH.tmp-XXXXXX)
//   GEARFUSE_FAULT_ERRNO  the error, as a number (5 is EIO)
//   GEARFUSE_FAULT_TIMES  how many calls fail (default: all of them)
// Without GEARFUSE_FAULT_PATH every call goes straight through.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMostFds = 4096;
std::atomic<bool> watched[kMostFds];  // fds open on the file
std::atomic<long> left{-1};           // failures still to give; -1 for no end

enum class At { none, open, read, write };

At at() {
    static At where = [] {
        const char* path = std::getenv("GEARFUSE_FAULT_PATH");
        const char* when = std::getenv("GEARFUSE_FAULT_AT");
        if (path == nullptr || when == nullptr) {
            return At::none;
        }
        if (const char* times = std::getenv("GEARFUSE_FAULT_TIMES")) {
            left = std::atol(times);
        }
        return std::strcmp(when, "open") == 0    ? At::open
               : std::strcmp(when, "read") == 0  ? At::read
               : std::strcmp(when, "write") == 0 ? At::write
                                                 : At::none;
    }();
    return where;
}

bool isTheFile(const char* path) {
    const char* file = std::getenv("GEARFUSE_FAULT_PATH");
    return path != nullptr && file != nullptr && std::strcmp(path, file) == 0;
}

// True when this call is to fail (and counts it): sets errno.
bool failNow() {
    long n = left.load();
    while (n != 0) {
        if (n < 0 || left.compare_exchange_weak(n, n - 1)) {
            const char* e = std::getenv("GEARFUSE_FAULT_ERRNO");
            errno = e != nullptr ? std::atoi(e) : EIO;
            return true;
        }
    }
    return false;
}

// A temporary file of a save: PATH.tmp- and six characters.
bool isATemporary(int fd) {
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = ::readlink(link, target, sizeof target - 1);
    const char* file = std::getenv("GEARFUSE_FAULT_PATH");
    if (n <= 0 || file == nullptr) {
        return false;
    }
    target[n] = '\0';
    std::size_t length = std::strlen(file);
    return std::strncmp(target, file, length) == 0 &&
           std::strncmp(target + length, ".tmp-", 5) == 0;
}

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

int opened(int fd, const char* path) {
    if (fd >= 0 && fd < kMostFds) {
        watched[fd] = at() == At::read && isTheFile(path);
    }
    return fd;
}

int modeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, int) : 0;
}

}  // namespace

extern "C" {

#define GEARFUSE_OPEN(name)                                             \
    int name(const char* path, int flags, ...) {                        \
        va_list args;                                                   \
        va_start(args, flags);                                          \
        int mode = modeOf(flags, args);                                 \
        va_end(args);                                                   \
        if (at() == At::open && isTheFile(path) && failNow()) {         \
            return -1;                                                  \
        }                                                               \
        static auto real = next<int (*)(const char*, int, ...)>(#name); \
        return opened(real(path, flags, mode), path);                   \
    }
#define GEARFUSE_OPENAT(name)                                                \
    int name(int dir, const char* path, int flags, ...) {                    \
        va_list args;                                                        \
        va_start(args, flags);                                               \
        int mode = modeOf(flags, args);                                      \
        va_end(args);                                                        \
        if (at() == At::open && isTheFile(path) && failNow()) {              \
            return -1;                                                       \
        }                                                                    \
        static auto real = next<int (*)(int, const char*, int, ...)>(#name); \
        return opened(real(dir, path, flags, mode), path);                   \
    }

GEARFUSE_OPEN(open)
GEARFUSE_OPEN(open64)
GEARFUSE_OPENAT(openat)
GEARFUSE_OPENAT(openat64)

ssize_t read(int fd, void* buffer, size_t size) {
    if (fd >= 0 && fd < kMostFds && watched[fd] && failNow()) {
        return -1;
    }
    static auto real = next<ssize_t (*)(int, void*, size_t)>("read");
    return real(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size) {
    if (at() == At::write && fd > 2 && isATemporary(fd) && failNow()) {
        return -1;
    }
    static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    return real(fd, buffer, size);
}

int close(int fd) {
    if (fd >= 0 && fd < kMostFds) {
        watched[fd] = false;
    }
    static auto real = next<int (*)(int)>("close");
    return real(fd);
}
}
