// Helpers that may run inside a handler of a fatal signal: nothing here allocates, takes a lock or
// uses the C library's streams, so a crash in any state (inside the allocator, with a lock held)
// can still use them. Everything they need is set up beforehand, by PrepareSignalSafeHelpers.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace platform {

// Captures what the helpers cannot ask for later (the local time's offset from UTC). Called when
// the crash handling is installed; may be called again.
void PrepareSignalSafeHelpers();

// printf-style formatting into a fixed buffer: flags "-0 +#", a width and a precision (numbers or
// '*'), the lengths hh h l ll z j t, and the conversions d i u x X o c s p %. Returns the length the
// whole text has; the buffer holds as much of it as fits, always terminated (when size > 0).
size_t SafeFormatV(char* out, size_t size, const char* format, va_list args);
size_t SafeFormat(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

struct SafeTime {
    int year, month, day;  // month 1..12
    int hour, minute, second;
    int weekday;           // 0 Sunday
    int milliseconds;
};
// The local time now, from the wall clock and the offset captured beforehand.
SafeTime SafeLocalTimeNow();
// A time in seconds since 1970 (UTC) as local time.
SafeTime SafeLocalTime(int64_t unixSeconds);
// The C library's ctime form: "Www Mmm dd hh:mm:ss yyyy\n" (26 bytes with the zero).
void SafeCtime(int64_t unixSeconds, char out[26]);

// A path of the program's own (backslashes as separators) as the file system takes it.
void SafeSystemPath(const char* path, char* out, size_t size);
// Makes a file that did not exist, for writing: never through a link, readable and writable by its
// owner alone (the mode given, 0600 unless said), not inherited by children. It is made at `path`,
// or, when that name is taken (by a file, a link or anything else), at the same name with "_1",
// "_2", ... before its extension ("a_1.dmp"). The name it was made at goes to `made` (written as
// `path` is; may be null). The descriptor, or -1 when no name could be had.
int SafeCreateNewFile(const char* path, char* made, size_t size, unsigned mode = 0600);
// The same for the file that is to take the place of `path`: beside it, named "<path>.~<process
// id>" (with "_1", "_2", ... after it when taken).
int SafeCreateFileBeside(const char* path, char* made, size_t size, unsigned mode = 0600);
// Puts the file `from` in the place of `to`: a file or a link at that name is replaced, never
// followed.
bool SafeReplaceFile(const char* from, const char* to);
bool SafeWriteAll(int fd, const void* data, size_t size);
void SafeClose(int fd);
bool SafeDeleteFile(const char* path);
// Milliseconds of the monotonic clock.
uint64_t SafeMonotonicMs();
// The calling thread's id as the system numbers threads.
uint32_t SafeThreadId();
void SafeSleepMs(unsigned ms);

// Copies any readable memory of the process (a thread's stack with the sanitizer's poisoned
// places in it included).
void SafeCopyMemory(void* out, const void* from, size_t size);

size_t SafeStrLen(const char* s);
// Copies at most size - 1 bytes and terminates; returns the length copied.
size_t SafeCopy(char* out, size_t size, const char* text);

}  // namespace platform
