/*
 * Formats text, breaks down times and handles files with its own loops and plain system calls.
 * SafeFormatV parses each conversion into a Spec, and PutNumber or PutText send its characters to
 * a Sink; the counter names, the process id name and the ctime text are built through the same
 * formatter. New files go through CreateNewAt, which turns each candidate name into a system path
 * before opening it. The one variable kept between calls is the UTC offset, so
 * PrepareSignalSafeHelpers has to run before a crash; until then local times come out as UTC.
 */
#include "platform/crash/SignalSafe.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

std::atomic<long> g_utcOffsetSeconds{0};

// Counts every character but stores only those that fit, so length ends as the full text's length
// even when the buffer is cut. The terminator is not written here; SafeFormatV adds it.
struct Sink {
    char* out;
    size_t size;
    size_t length = 0;
    void Put(char c)
    {
        // Keeps the last byte free for the terminator, and with size 0 stores nothing, so out is
        // then never touched.
        if (length + 1 < size) out[length] = c;
        ++length;
    }
    void Repeat(char c, long n)
    {
        // A zero or negative count writes nothing, which lets callers pass width minus length
        // without checking it.
        for (; n > 0; --n) Put(c);
    }
};

struct Spec {
    bool left = false, zero = false, plus = false, space = false, alt = false;
    long width = 0;
    // -1 means no precision was given, which differs from 0: "%.0d" prints nothing for the value
    // 0.
    long precision = -1;
};

// Collects the digits from the lowest up, then sends them out reversed after the padding, sign and
// prefix. Zeros from the width go between prefix and digits: "%#06x" with 31 has a body of 4
// ("0x1f"), so two zeros make "0x001f".
void PutNumber(Sink& sink, const Spec& spec, uint64_t value, bool negative, unsigned base, bool upper,
               const char* prefix)
{
    // The longest case is a 64-bit value in base 8, which takes 22 digits.
    char digits[24];
    int n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        digits[n++] = set[value % base];
        value /= base;
    } while (value);
    if (spec.precision == 0 && n == 1 && digits[0] == '0') n = 0;
    const char sign = negative ? '-' : spec.plus ? '+' : spec.space ? ' ' : '\0';
    const long zeros = spec.precision > n ? spec.precision - n : 0;
    long body = n + zeros + (sign ? 1 : 0);
    size_t prefixLength = 0;
    while (prefix && prefix[prefixLength]) ++prefixLength;
    body += static_cast<long>(prefixLength);
    // As in printf, left alignment or a given precision cancels the zero flag.
    const bool padZero = spec.zero && !spec.left && spec.precision < 0;
    if (!spec.left && !padZero) sink.Repeat(' ', spec.width - body);
    if (sign) sink.Put(sign);
    for (size_t i = 0; i < prefixLength; ++i) sink.Put(prefix[i]);
    if (padZero) sink.Repeat('0', spec.width - body);
    sink.Repeat('0', zeros);
    while (n > 0) sink.Put(digits[--n]);
    if (spec.left) sink.Repeat(' ', spec.width - body);
}

void PutText(Sink& sink, const Spec& spec, const char* s)
{
    if (!s) s = "(null)";
    // The precision is tested along with each character, so at most that many bytes are read and
    // the text needs no terminator within them. SafeCtime relies on this to pick names out of one
    // long string.
    long n = 0;
    while (s[n] && (spec.precision < 0 || n < spec.precision)) ++n;
    if (!spec.left) sink.Repeat(' ', spec.width - n);
    for (long i = 0; i < n; ++i) sink.Put(s[i]);
    if (spec.left) sink.Repeat(' ', spec.width - n);
}

// Days since 1970-01-01 to a civil date (the proleptic Gregorian calendar).
void CivilFromDays(int64_t z, int& y, int& m, int& d)
{
    // Moves day 0 to 0000-03-01. With years starting in March the leap day comes last, so month
    // lengths follow one formula. Day 0 of 1970 becomes 719468: era 4, day 135080 of the era, year
    // 369 of it, day 306 of that year, which gives mp 10, hence January 1, and the year 369 + 1600
    // + 1 = 1970.
    z += 719468;
    // Rounds down for negative days too, where plain division would round toward zero and leave
    // doe negative.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// How many names a new file tries before it gives up.
constexpr int kOtherNames = 100;

// A new file at `path`, or at one of its other names: "_<n>" put in at `at`.
int CreateNewAt(const char* path, size_t at, char* made, size_t size, unsigned mode)
{
    if (!path || !*path) return -1;
    char name[4096];
    for (int n = 0; n < kOtherNames; ++n) {
        if (n == 0)
            SafeCopy(name, sizeof name, path);
        else
            SafeFormat(name, sizeof name, "%.*s_%d%s", static_cast<int>(at), path, n, path + at);
        char real[4096];
        SafeSystemPath(name, real, sizeof real);
        int fd;
        do {
            // O_EXCL makes the check and the creation one step, so another process cannot slip a
            // file or link in between; an existing name fails with EEXIST and leads to the next
            // one.
            fd = ::open(real, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            if (made) SafeCopy(made, size, name);
            return fd;
        }
        // Taken, by anything at all (a link as well): another name. Any other failure is the folder's.
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

void PrepareSignalSafeHelpers()
{
    // localtime_r is not required to load the time zone itself, so tzset goes first. Both may lock
    // or read files, which is why this work is done ahead of the crash.
    tzset();
    time_t now = time(nullptr);
    struct tm local;
    // When the conversion fails, the offset captured earlier stays in force.
    if (localtime_r(&now, &local)) g_utcOffsetSeconds = local.tm_gmtoff;
}

size_t SafeFormatV(char* out, size_t size, const char* format, va_list args)
{
    Sink sink{out, size};
    for (const char* f = format; f && *f; ++f) {
        if (*f != '%') {
            sink.Put(*f);
            continue;
        }
        ++f;
        Spec spec;
        for (;; ++f) {
            if (*f == '-') spec.left = true;
            else if (*f == '0') spec.zero = true;
            else if (*f == '+') spec.plus = true;
            else if (*f == ' ') spec.space = true;
            else if (*f == '#') spec.alt = true;
            else break;
        }
        if (*f == '*') {
            spec.width = va_arg(args, int);
            // A negative width from an argument means left alignment, as in printf.
            if (spec.width < 0) {
                spec.left = true;
                spec.width = -spec.width;
            }
            ++f;
        } else {
            while (*f >= '0' && *f <= '9') spec.width = spec.width * 10 + (*f++ - '0');
        }
        if (*f == '.') {
            ++f;
            spec.precision = 0;
            if (*f == '*') {
                spec.precision = va_arg(args, int);
                ++f;
            } else {
                while (*f >= '0' && *f <= '9') spec.precision = spec.precision * 10 + (*f++ - '0');
            }
        }
        int length = 0;  // 0 int, 1 long, 2 long long, -1 short, -2 char, 3 size/intmax/ptrdiff
        for (;; ++f) {
            if (*f == 'l') length = length == 1 ? 2 : 1;
            else if (*f == 'h') length = length == -1 ? -2 : -1;
            else if (*f == 'z' || *f == 'j' || *f == 't') length = 3;
            else break;
        }
        const char c = *f;
        // The format ended inside a conversion. Leaving here keeps the loop's ++f from stepping
        // past the terminator.
        if (!c) break;
        // Each call takes exactly one argument, with the type the length names. Short and char
        // arrive promoted to int, so they are read as int and then narrowed.
        auto signedArg = [&]() -> int64_t {
            switch (length) {
            case 1: return va_arg(args, long);
            case 2: return va_arg(args, long long);
            case 3: return va_arg(args, int64_t);
            case -1: return static_cast<short>(va_arg(args, int));
            case -2: return static_cast<signed char>(va_arg(args, int));
            default: return va_arg(args, int);
            }
        };
        auto unsignedArg = [&]() -> uint64_t {
            switch (length) {
            case 1: return va_arg(args, unsigned long);
            case 2: return va_arg(args, unsigned long long);
            case 3: return va_arg(args, uint64_t);
            case -1: return static_cast<unsigned short>(va_arg(args, unsigned));
            case -2: return static_cast<unsigned char>(va_arg(args, unsigned));
            default: return va_arg(args, unsigned);
            }
        };
        switch (c) {
        case 'd':
        case 'i': {
            const int64_t v = signedArg();
            // Negated as unsigned, because the smallest int64_t has no positive counterpart; its
            // magnitude 9223372036854775808 still comes out right.
            PutNumber(sink, spec, v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v), v < 0, 10, false,
                      nullptr);
            break;
        }
        case 'u': PutNumber(sink, spec, unsignedArg(), false, 10, false, nullptr); break;
        case 'o': PutNumber(sink, spec, unsignedArg(), false, 8, false, spec.alt ? "0" : nullptr); break;
        case 'x':
        case 'X': {
            const uint64_t v = unsignedArg();
            PutNumber(sink, spec, v, false, 16, c == 'X', spec.alt && v ? (c == 'X' ? "0X" : "0x") : nullptr);
            break;
        }
        case 'p': {
            Spec p = spec;
            PutNumber(sink, p, reinterpret_cast<uintptr_t>(va_arg(args, void*)), false, 16, false, "0x");
            break;
        }
        case 'c': {
            const char ch[2] = {static_cast<char>(va_arg(args, int)), '\0'};
            Spec one = spec;
            one.precision = 1;
            // PutText would stop at a zero character, so it is put directly, with the same
            // padding.
            if (ch[0] == '\0') {
                if (!spec.left) sink.Repeat(' ', spec.width - 1);
                sink.Put('\0');
                if (spec.left) sink.Repeat(' ', spec.width - 1);
            } else {
                PutText(sink, one, ch);
            }
            break;
        }
        case 's': PutText(sink, spec, va_arg(args, const char*)); break;
        case '%': sink.Put('%'); break;
        default:
            sink.Put('%');
            sink.Put(c);
            break;
        }
    }
    if (size) out[sink.length < size ? sink.length : size - 1] = '\0';
    return sink.length;
}

size_t SafeFormat(char* out, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const size_t n = SafeFormatV(out, size, format, args);
    va_end(args);
    return n;
}

SafeTime SafeLocalTime(int64_t unixSeconds)
{
    // The one captured offset is applied to whatever time is given, whether or not daylight saving
    // differed then.
    const int64_t local = unixSeconds + g_utcOffsetSeconds.load(std::memory_order_relaxed);
    int64_t days = local / 86400;
    int64_t rest = local % 86400;
    // Division rounds toward zero, so times before 1970 are moved to the previous day: -1 becomes
    // day -1 with 86399 seconds left, which is 23:59:59 on 1969-12-31.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    SafeTime t{};
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    // days % 7 lies between -6 and 6, so adding 11 (4 for Thursday plus 7) keeps the sum positive:
    // day 0 gives 4, day -1 gives 3.
    t.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    return t;
}

SafeTime SafeLocalTimeNow()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    SafeTime t = SafeLocalTime(ts.tv_sec);
    t.milliseconds = static_cast<int>(ts.tv_nsec / 1000000);
    return t;
}

void SafeCtime(int64_t unixSeconds, char out[26])
{
    static const char kDays[] = "SunMonTueWedThuFriSat";
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const SafeTime t = SafeLocalTime(unixSeconds);
    SafeFormat(out, 26, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays + 3 * t.weekday, kMonths + 3 * (t.month - 1), t.day,
               t.hour, t.minute, t.second, t.year);
}

void SafeSystemPath(const char* path, char* out, size_t size)
{
    if (!size) return;
    size_t n = 0;
    for (; path && path[n] && n + 1 < size; ++n) out[n] = path[n] == '\\' ? '/' : path[n];
    out[n] = '\0';
}

int SafeCreateNewFile(const char* path, char* made, size_t size, unsigned mode)
{
    // The extension of the last component, where a counter goes for another name.
    const size_t length = SafeStrLen(path);
    size_t extension = length;
    // Searches backwards within the last component only, so a dot in a folder name does not count.
    // "a.tar.gz" splits before ".gz"; a leading dot, as in ".profile", starts no extension, and
    // the counter then goes at the end.
    for (size_t i = length; i-- > 0;) {
        if (path[i] == '/' || path[i] == '\\') break;
        if (path[i] == '.') {
            if (i > 0 && path[i - 1] != '/' && path[i - 1] != '\\') extension = i;
            break;
        }
    }
    return CreateNewAt(path, extension, made, size, mode);
}

int SafeCreateFileBeside(const char* path, char* made, size_t size, unsigned mode)
{
    // Checked before formatting, since the added suffix would turn an empty path into a usable
    // name.
    if (!path || !*path) return -1;
    char beside[4096];
    // Staying in the target's folder keeps both names on one file system, which the rename in
    // SafeReplaceFile needs.
    SafeFormat(beside, sizeof beside, "%s.~%d", path, static_cast<int>(::getpid()));
    return CreateNewAt(beside, SafeStrLen(beside), made, size, mode);
}

bool SafeReplaceFile(const char* from, const char* to)
{
    char a[4096], b[4096];
    SafeSystemPath(from, a, sizeof a);
    SafeSystemPath(to, b, sizeof b);
    // rename swaps the name in one step, so a reader opening it finds either the old file or the
    // new one.
    return a[0] && b[0] && ::rename(a, b) == 0;
}

// Goes on after partial writes and interruptions until all bytes are out. On false, part of the
// data may already be in the file; size 0 succeeds without a write.
bool SafeWriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 counts as a failure, otherwise the loop could spin forever.
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void SafeClose(int fd)
{
    if (fd >= 0) ::close(fd);
}

bool SafeDeleteFile(const char* path)
{
    char real[4096];
    SafeSystemPath(path, real, sizeof real);
    return ::unlink(real) == 0;
}

uint64_t SafeMonotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

uint32_t SafeThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

void SafeSleepMs(unsigned ms)
{
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // nanosleep stores the time still left in ts, so an interrupted sleep resumes with the
    // remainder instead of starting over.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// The caller must know the range is readable, as a fault is not caught here. The volatile accesses
// keep the compiler from replacing the loop with memcpy, which the address sanitizer checks even
// when this function is exempt.
__attribute__((no_sanitize("address"))) void SafeCopyMemory(void* out, const void* from, size_t size)
{
    auto* dst = static_cast<volatile unsigned char*>(out);
    const auto* src = static_cast<const volatile unsigned char*>(from);
    for (size_t i = 0; i < size; ++i) dst[i] = src[i];
}

size_t SafeStrLen(const char* s)
{
    size_t n = 0;
    while (s && s[n]) ++n;
    return n;
}

// A null text gives an empty string. Unlike SafeFormat, the result is the length stored, so a cut
// does not show in it.
size_t SafeCopy(char* out, size_t size, const char* text)
{
    if (!size) return 0;
    size_t n = 0;
    for (; text && text[n] && n + 1 < size; ++n) out[n] = text[n];
    out[n] = '\0';
    return n;
}

}  // namespace platform
