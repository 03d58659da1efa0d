// Loaded into a program under test (LD_PRELOAD): counts the calls that
// change the file system (files created, written, synced, linked, renamed,
// deleted; writes to standard output and error are not counted) and ends
// the program with SIGKILL at the call that ZEB_CRASH_AT numbers (from 1),
// before it is made. With ZEB_CRASH_NO_LINKS set, linkat fails with EPERM,
// as on a file system without hard links; with ZEB_CRASH_NO_TMPFILE, an
// unnamed file (O_TMPFILE) cannot be made. ZEB_CRASH_FAIL lists calls (by
// number, "5,9") that fail with EIO instead. ZEB_CRASH_COUNT names a file
// that gets the number of calls counted, written as the program ends
// normally; ZEB_CRASH_LOG one that gets a line for each call: its number,
// the function and the name it changes ("7 renameat T-zeb1.bgl").
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

long calls = 0;
long kill_at = -1;
bool no_links = false;
bool no_tmpfile = false;
const char* count_file = nullptr;
const char* fail_list = nullptr;
int log_fd = -1;

__attribute__((constructor)) void start() {
    if (const char* at = std::getenv("ZEB_CRASH_AT")) kill_at = std::atol(at);
    no_links = std::getenv("ZEB_CRASH_NO_LINKS") != nullptr;
    no_tmpfile = std::getenv("ZEB_CRASH_NO_TMPFILE") != nullptr;
    count_file = std::getenv("ZEB_CRASH_COUNT");
    fail_list = std::getenv("ZEB_CRASH_FAIL");
    if (const char* log = std::getenv("ZEB_CRASH_LOG"))
        log_fd = static_cast<int>(::syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
}

__attribute__((destructor)) void end() {
    if (!count_file) return;
    const int fd = static_cast<int>(::syscall(SYS_openat, AT_FDCWD, count_file, O_WRONLY | O_CREAT | O_TRUNC, 0644));
    if (fd < 0) return;
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%ld\n", calls);
    ::syscall(SYS_write, fd, text, n);
    ::syscall(SYS_close, fd);
}

bool listed(long call) {
    if (!fail_list) return false;
    for (const char* p = fail_list; *p;) {
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        if (end == p) break;
        if (n == call) return true;
        p = *end == ',' ? end + 1 : end;
    }
    return false;
}

// Counts the call; true when it is to fail (errno is then EIO).
bool counted(const char* what = "", const char* name = "") {
    ++calls;
    if (log_fd >= 0) {
        char line[512];
        const int n = std::snprintf(line, sizeof line, "%ld %s %s\n", calls, what, name ? name : "");
        if (n > 0) ::syscall(SYS_write, log_fd, line, static_cast<size_t>(n < 512 ? n : 511));
    }
    if (calls == kill_at) ::syscall(SYS_kill, ::getpid(), SIGKILL);
    if (listed(calls)) {
        errno = EIO;
        return true;
    }
    return false;
}

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
    static auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
    if (counted("renameat", to)) return -1;
    return next(from_dir, from, to_dir, to);
}

int rename(const char* from, const char* to) {
    static auto next = real<int (*)(const char*, const char*)>("rename");
    if (counted("rename", to)) return -1;
    return next(from, to);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
    static auto next = real<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (counted("linkat", to)) return -1;
    if (no_links) {
        errno = EPERM;
        return -1;
    }
    return next(from_dir, from, to_dir, to, flags);
}

int unlinkat(int dir, const char* name, int flags) {
    static auto next = real<int (*)(int, const char*, int)>("unlinkat");
    if (counted("unlinkat", name)) return -1;
    return next(dir, name, flags);
}

int unlink(const char* name) {
    static auto next = real<int (*)(const char*)>("unlink");
    if (counted("unlink", name)) return -1;
    return next(name);
}

int fsync(int fd) {
    static auto next = real<int (*)(int)>("fsync");
    if (counted("fsync")) return -1;
    return next(fd);
}

int fdatasync(int fd) {
    static auto next = real<int (*)(int)>("fdatasync");
    if (counted("fdatasync")) return -1;
    return next(fd);
}

int syncfs(int fd) {
    static auto next = real<int (*)(int)>("syncfs");
    if (counted("syncfs")) return -1;
    return next(fd);
}

int fchmod(int fd, mode_t mode) {
    static auto next = real<int (*)(int, mode_t)>("fchmod");
    if (counted("fchmod")) return -1;
    return next(fd, mode);
}

int ftruncate(int fd, off_t size) {
    static auto next = real<int (*)(int, off_t)>("ftruncate");
    if (counted("ftruncate")) return -1;
    return next(fd, size);
}

ssize_t write(int fd, const void* data, size_t size) {
    static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    if (fd > 2 && counted("write")) return -1;
    return next(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    static auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (fd > 2 && counted("pwrite")) return -1;
    return next(fd, data, size, at);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    static auto next = real<ssize_t (*)(int, const struct iovec*, int)>("writev");
    if (fd > 2 && counted("writev")) return -1;
    return next(fd, parts, count);
}

#define ZEB_SHIM_OPEN(name, ...)                                                        \
    {                                                                                   \
        mode_t mode = 0;                                                                \
        if (flags & (O_CREAT | __O_TMPFILE)) {                                          \
            va_list args;                                                               \
            va_start(args, flags);                                                      \
            mode = static_cast<mode_t>(va_arg(args, int));                              \
            va_end(args);                                                               \
            if (counted(name, path)) return -1;                                         \
        }                                                                               \
        if (no_tmpfile && (flags & __O_TMPFILE) == __O_TMPFILE) {                       \
            errno = EOPNOTSUPP;                                                         \
            return -1;                                                                  \
        }                                                                               \
        static auto next = real<int (*)(__VA_ARGS__, int, ...)>(name);                  \
        return next(ZEB_SHIM_ARGS, flags, mode);                                        \
    }

#define ZEB_SHIM_ARGS path
int open(const char* path, int flags, ...) ZEB_SHIM_OPEN("open", const char*)
int open64(const char* path, int flags, ...) ZEB_SHIM_OPEN("open64", const char*)
#undef ZEB_SHIM_ARGS
#define ZEB_SHIM_ARGS dir, path
int openat(int dir, const char* path, int flags, ...) ZEB_SHIM_OPEN("openat", int, const char*)
int openat64(int dir, const char* path, int flags, ...) ZEB_SHIM_OPEN("openat64", int, const char*)
#undef ZEB_SHIM_ARGS

}  // extern "C"
