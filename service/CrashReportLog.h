// The lines of a crash report, kept so that a handler of a fatal signal can write them: every line
// is formatted into a fixed arena that the object owns (nothing is allocated while a report is
// made), written to the report file with plain system calls, or joined into one flat buffer for the
// minidump's user stream. A line has every piece of a text kept out of crash dumps masked.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

class CCrashReportLog {
public:
    static constexpr size_t kMaxLine = 4095;
    static constexpr size_t kArenaSize = 64 * 1024;
    static constexpr size_t kMaxLines = 1024;

    CCrashReportLog() = default;
    CCrashReportLog(const CCrashReportLog&) = delete;
    CCrashReportLog& operator=(const CCrashReportLog&) = delete;
    virtual ~CCrashReportLog();

    // Formats a line (printf rules, at most 4,095 characters) and appends it; a line that no longer
    // fits the arena is dropped.
    void AddLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AddLineV(const char* format, va_list args);
    void ClearLines();
    size_t LineCount() const { return m_LineCount; }
    const char* LineAt(size_t i) const { return i < m_LineCount ? m_Lines[i].text : nullptr; }

    void SetOutputPath(const char* path);
    const char* OutputPath() const { return m_OutputPath; }
    // Writes every line, in order, to a new file readable by this user alone that then takes the
    // output path's place (a file or a link there is replaced; where the place cannot be had, the
    // output path becomes the new file's own name), and empties the list, also when no file can be
    // made (then false). Every line feed is written as a carriage return and a line feed, as the C
    // library's text mode writes it (also one that follows a carriage return already).
    bool WriteFile();
    // Joins the lines for the dump: each line follows on the previous line's zero, so the buffer
    // holds their texts one after another and one zero at the end. The size counts every line's
    // length and its zero.
    void Flatten();
    const char* FlatBuffer() const { return m_Flat; }
    size_t FlatSize() const { return m_FlatSize; }

private:
    struct Line {
        uint32_t size;  // the text's length with its zero
        char* text;     // in the arena
    };
    Line m_Lines[kMaxLines] = {};
    size_t m_LineCount = 0;
    char m_OutputPath[260] = {};
    char m_Flat[kArenaSize + 2 * kMaxLines + 1] = {};
    size_t m_FlatSize = 0;
    char m_Arena[kArenaSize] = {};
    size_t m_ArenaUsed = 0;
};
