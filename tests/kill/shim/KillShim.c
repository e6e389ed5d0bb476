// Preloaded into a program under test: counts the calls that change files
// below one folder and kills the process with SIGKILL at the N-th of them,
// before that call runs, so every earlier call has completed and this one
// has not. Everything else passes straight to the kernel.
//
//   SALON_KILL_DIR    the folder watched (absolute, without a trailing "/")
//   SALON_KILL_AT     the call to die at, from 1; 0 or unset: never
//   SALON_KILL_TRACE  file receiving one line per counted call:
//                     "<n>\t<call>\t<path>[\t<path>]"; "<n>\tkill" at the end
//   SALON_KILL_SNAPS  folder receiving, for each rename that runs, a copy
//                     of the file renamed, named after the call's number
//
// The shim makes its own system calls directly, so it neither counts nor
// recurses into itself, and it needs no allocation. Files opened through
// stdio are seen at their opening only (glibc opens them internally).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

// Descriptors at or above this number are never tracked, so calls on them pass uncounted.
#define KILL_MAX_FDS 65536
#define KILL_PATH 4096

static char watched[KILL_PATH];
// Stays 0 until a usable folder is configured, which makes watchedPath reject every path and so
// switches counting off.
static size_t watchedLen;
static long killAt;
// -1 means no trace is written.
static int traceFd = -1;
static char snaps[KILL_PATH];
// Shared by all threads of the process; holds the number of the last counted call.
static atomic_long counted;
// Descriptors opened for writing below the folder.
static atomic_uchar tracked[KILL_MAX_FDS];

static long sys_write(int fd, const void* p, size_t n) { return syscall(SYS_write, fd, p, n); }

// Continues after short writes and interrupted calls. Any other failure drops the rest silently,
// so a broken trace or snapshot doesn't disturb the program under test.
static void writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        long w = sys_write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= (size_t)w;
    }
}

// Runs when the library is loaded, before the program's main, so the settings are in place for the
// calls made there.
__attribute__((constructor)) static void killShimInit(void) {
    const char* dir = getenv("SALON_KILL_DIR");
    if (!dir || dir[0] != '/') return;
    size_t n = strlen(dir);
    while (n > 1 && dir[n - 1] == '/') --n;
    // A folder name that doesn't fit leaves the shim inactive, just like a missing one.
    if (n >= sizeof watched) return;
    memcpy(watched, dir, n);
    watched[n] = '\0';
    watchedLen = n;
    const char* at = getenv("SALON_KILL_AT");
    killAt = at ? atol(at) : 0;
    const char* trace = getenv("SALON_KILL_TRACE");
    if (trace && *trace)
        traceFd = (int)syscall(SYS_openat, AT_FDCWD, trace, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    const char* s = getenv("SALON_KILL_SNAPS");
    // The 32 bytes kept free hold the slash, the call number (at most 19 digits for a 64-bit long)
    // and the terminator added in copyForSnapshot.
    if (s && strlen(s) < sizeof snaps - 32) strcpy(snaps, s);
}

static int startsWithWatched(const char* p) {
    // The character after the prefix must end the name or start a new component: with "/t/w"
    // watched, "/t/w" and "/t/w/a" match while "/t/w-outside" doesn't.
    return strncmp(p, watched, watchedLen) == 0 && (p[watchedLen] == '/' || p[watchedLen] == '\0');
}

// The path as the trace shows it: absolute, the working folder put before
// a relative one. Null when the call is not below the folder.
static const char* watchedPath(int dirfd, const char* path, char* full) {
    // The result points either to the caller's path or into full, so full must live as long as the
    // result is used. It needs KILL_PATH bytes.
    if (!watchedLen || !path) return NULL;
    if (path[0] == '/') return startsWithWatched(path) ? path : NULL;
    // A relative name is resolved against the working folder only; one relative to another
    // directory descriptor isn't counted.
    if (dirfd != AT_FDCWD) return NULL;
    if (syscall(SYS_getcwd, full, KILL_PATH) < 0) return NULL;
    size_t n = strlen(full), m = strlen(path);
    // Room for both parts, the slash between them and the terminator; a longer result counts as
    // not below the folder.
    if (n + 1 + m + 1 > KILL_PATH) return NULL;
    full[n] = '/';
    memcpy(full + n + 1, path, m + 1);
    return startsWithWatched(full) ? full : NULL;
}

// Appends without a terminator and cuts the text so that len never exceeds cap - 1. That leaves
// one byte for a caller that needs to terminate the string.
static void appendText(char* line, size_t* len, size_t cap, const char* text) {
    size_t m = strlen(text);
    if (*len + m >= cap) m = cap - 1 - *len;
    memcpy(line + *len, text, m);
    *len += m;
}

// Expects v to be zero or positive. Digits come out lowest first and are then reversed: 10 yields
// '0', '1' and becomes "10". The do loop makes 0 print as "0" instead of nothing.
static void appendNumber(char* line, size_t* len, size_t cap, long v) {
    char digits[24];
    int k = 0;
    do {
        digits[k++] = (char)('0' + v % 10);
        v /= 10;
    } while (v > 0 && k < 23);
    char text[24];
    for (int i = 0; i < k; ++i) text[i] = digits[k - 1 - i];
    text[k] = '\0';
    appendText(line, len, cap, text);
}

// Builds the whole line before writing it, so it normally reaches the file in one write and lines
// from several threads don't mix. Calls on a descriptor pass no path and give just "2\twrite".
static void traceLine(long n, const char* call, const char* a, const char* b) {
    if (traceFd < 0) return;
    char line[2 * KILL_PATH + 64];
    size_t len = 0;
    appendNumber(line, &len, sizeof line, n);
    appendText(line, &len, sizeof line, "\t");
    appendText(line, &len, sizeof line, call);
    if (a) {
        appendText(line, &len, sizeof line, "\t");
        appendText(line, &len, sizeof line, a);
    }
    if (b) {
        appendText(line, &len, sizeof line, "\t");
        appendText(line, &len, sizeof line, b);
    }
    appendText(line, &len, sizeof line, "\n");
    writeAll(traceFd, line, len);
}

// Must run before the rename, while the file still has its old name. If either file can't be
// opened the snapshot is left out and the rename goes ahead.
static void copyForSnapshot(long n, const char* from) {
    if (!snaps[0]) return;
    char to[KILL_PATH];
    size_t len = 0;
    appendText(to, &len, sizeof to, snaps);
    appendText(to, &len, sizeof to, "/");
    appendNumber(to, &len, sizeof to, n);
    to[len] = '\0';
    int in = (int)syscall(SYS_openat, AT_FDCWD, from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return;
    int out = (int)syscall(SYS_openat, AT_FDCWD, to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out >= 0) {
        char buf[65536];
        long r;
        while ((r = syscall(SYS_read, in, buf, sizeof buf)) > 0) writeAll(out, buf, (size_t)r);
        syscall(SYS_close, out);
    }
    syscall(SYS_close, in);
}

// One counted call; does not return when it is the one to die at.
static long countCall(const char* call, const char* a, const char* b) {
    // The atomic add returns the old value, so the first call gets 1 and two threads calling
    // together get different numbers.
    long n = atomic_fetch_add(&counted, 1) + 1;
    traceLine(n, call, a, b);
    // The trace line is already written here, so the fatal call appears in the trace although it
    // never runs; the "kill" line after it tells the reader so.
    if (killAt > 0 && n == killAt) {
        traceLine(n, "kill", NULL, NULL);
        syscall(SYS_kill, syscall(SYS_getpid), SIGKILL);
        // Keeps this thread from returning to its caller and running the call before the signal
        // takes effect.
        for (;;) pause();
    }
    return n;
}

static int isTracked(int fd) { return fd >= 0 && fd < KILL_MAX_FDS && atomic_load(&tracked[fd]); }

static void setTracked(int fd, int on) {
    if (fd >= 0 && fd < KILL_MAX_FDS) atomic_store(&tracked[fd], (unsigned char)on);
}

// O_RDONLY has no bit of its own, so a read-only open is recognised by the absence of all of
// these.
static int writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0; }

// Counting comes before the system call, so an open that then fails has still used up a number.
static int openCommon(int dirfd, const char* path, int flags, mode_t mode) {
    char full[KILL_PATH];
    const char* shown = writes(flags) ? watchedPath(dirfd, path, full) : NULL;
    if (shown) countCall("open", shown, NULL);
    int fd = (int)syscall(SYS_openat, dirfd, path, flags, mode);
    // Also clears the mark for other files: the kernel reuses descriptor numbers, and an old mark
    // would make writes to an unrelated file count.
    if (fd >= 0) setTracked(fd, shown != NULL);
    return fd;
}

static mode_t modeArg(int flags, va_list ap) {
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(ap, int) : 0;
}

int open(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    mode_t mode = modeArg(flags, ap);
    va_end(ap);
    return openCommon(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    mode_t mode = modeArg(flags, ap);
    va_end(ap);
    return openCommon(AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    mode_t mode = modeArg(flags, ap);
    va_end(ap);
    return openCommon(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    mode_t mode = modeArg(flags, ap);
    va_end(ap);
    return openCommon(dirfd, path, flags, mode);
}

// glibc's fortified headers can route opens without a mode argument here, so these would otherwise
// slip past the count.
int __open_2(const char* path, int flags) { return openCommon(AT_FDCWD, path, flags, 0); }
int __open64_2(const char* path, int flags) { return openCommon(AT_FDCWD, path, flags, 0); }
int creat(const char* path, mode_t mode) { return openCommon(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode); }
int creat64(const char* path, mode_t mode) { return openCommon(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode); }

ssize_t write(int fd, const void* p, size_t n) {
    if (isTracked(fd)) countCall("write", NULL, NULL);
    return syscall(SYS_write, fd, p, n);
}

ssize_t pwrite(int fd, const void* p, size_t n, off_t at) {
    if (isTracked(fd)) countCall("write", NULL, NULL);
    return syscall(SYS_pwrite64, fd, p, n, at);
}

// Goes through pwrite, which does the counting, so the call is counted once.
ssize_t pwrite64(int fd, const void* p, size_t n, off_t at) { return pwrite(fd, p, n, at); }

ssize_t writev(int fd, const struct iovec* v, int n) {
    if (isTracked(fd)) countCall("write", NULL, NULL);
    return syscall(SYS_writev, fd, v, n);
}

int fsync(int fd) {
    if (isTracked(fd)) countCall("fsync", NULL, NULL);
    return (int)syscall(SYS_fsync, fd);
}

// Traced as "fsync", so a reader of the trace sees one name for both kinds of flush.
int fdatasync(int fd) {
    if (isTracked(fd)) countCall("fsync", NULL, NULL);
    return (int)syscall(SYS_fdatasync, fd);
}

int ftruncate(int fd, off_t length) {
    if (isTracked(fd)) countCall("truncate", NULL, NULL);
    return (int)syscall(SYS_ftruncate, fd, length);
}

int ftruncate64(int fd, off_t length) { return ftruncate(fd, length); }

int close(int fd) {
    if (isTracked(fd)) countCall("close", NULL, NULL);
    // Cleared before the real close: afterwards another thread's open could receive the same
    // number, and its new mark would be wiped.
    setTracked(fd, 0);
    return (int)syscall(SYS_close, fd);
}

static int renameCommon(int olddir, const char* from, int newdir, const char* to, unsigned flags) {
    char fullFrom[KILL_PATH], fullTo[KILL_PATH];
    const char* shownFrom = watchedPath(olddir, from, fullFrom);
    const char* shownTo = watchedPath(newdir, to, fullTo);
    if (shownFrom || shownTo) {
        // One end below the folder is enough to count, so moves into and out of it are seen too;
        // the end outside is traced as the caller gave it.
        long n = countCall("rename", shownFrom ? shownFrom : from, shownTo ? shownTo : to);
        // Reached only when countCall returns, so a rename that is killed leaves no snapshot. The
        // copy opens the name relative to the working folder, hence the condition.
        if (olddir == AT_FDCWD) copyForSnapshot(n, from);
    }
    return (int)syscall(SYS_renameat2, olddir, from, newdir, to, flags);
}

int rename(const char* from, const char* to) { return renameCommon(AT_FDCWD, from, AT_FDCWD, to, 0); }
int renameat(int olddir, const char* from, int newdir, const char* to) {
    return renameCommon(olddir, from, newdir, to, 0);
}
int renameat2(int olddir, const char* from, int newdir, const char* to, unsigned flags) {
    return renameCommon(olddir, from, newdir, to, flags);
}

int unlinkat(int dirfd, const char* path, int flags) {
    char full[KILL_PATH];
    const char* shown = watchedPath(dirfd, path, full);
    if (shown) countCall("unlink", shown, NULL);
    return (int)syscall(SYS_unlinkat, dirfd, path, flags);
}

int unlink(const char* path) { return unlinkat(AT_FDCWD, path, 0); }
// Shares the path of unlinkat, so removing a folder appears in the trace as "unlink".
int rmdir(const char* path) { return unlinkat(AT_FDCWD, path, AT_REMOVEDIR); }

int remove(const char* path) {
    char full[KILL_PATH];
    const char* shown = watchedPath(AT_FDCWD, path, full);
    if (shown) countCall("unlink", shown, NULL);
    long r = syscall(SYS_unlinkat, AT_FDCWD, path, 0);
    // Linux answers EISDIR when unlink meets a folder, and the second attempt removes it as one.
    // Both attempts belong to the single call counted above.
    if (r < 0 && errno == EISDIR) r = syscall(SYS_unlinkat, AT_FDCWD, path, AT_REMOVEDIR);
    return (int)r;
}

int mkdirat(int dirfd, const char* path, mode_t mode) {
    char full[KILL_PATH];
    const char* shown = watchedPath(dirfd, path, full);
    if (shown) countCall("mkdir", shown, NULL);
    return (int)syscall(SYS_mkdirat, dirfd, path, mode);
}

int mkdir(const char* path, mode_t mode) { return mkdirat(AT_FDCWD, path, mode); }

// Streams write through descriptors the shim never sees; their opening
// counts, and shows a file written in place.
static FILE* openStream(const char* name, const char* path, const char* mode) {
    char full[KILL_PATH];
    // Any of these letters means the stream can write: "r" and "rb" pass uncounted, "r+", "w" and
    // "ab" count.
    const char* shown = mode && strpbrk(mode, "wa+") ? watchedPath(AT_FDCWD, path, full) : NULL;
    if (shown) countCall("fopen", shown, NULL);
    // RTLD_NEXT looks past this library to the next definition, normally the C library's; a plain
    // call by name would come back here and recurse.
    FILE* (*next)(const char*, const char*) = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, name);
    if (!next) {
        errno = ENOSYS;
        return NULL;
    }
    return next(path, mode);
}

FILE* fopen(const char* path, const char* mode) { return openStream("fopen", path, mode); }
FILE* fopen64(const char* path, const char* mode) { return openStream("fopen64", path, mode); }
