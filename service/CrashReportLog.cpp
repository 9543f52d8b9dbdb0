#include "service/CrashReportLog.h"

#include "platform/crash/Exceptions.h"
#include "platform/crash/SignalSafe.h"
#include "platform/system/Files.h"

CCrashReportLog::~CCrashReportLog()
{
    ClearLines();
    m_FlatSize = 0;
}

void CCrashReportLog::AddLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AddLineV(format, args);
    va_end(args);
}

void CCrashReportLog::AddLineV(const char* format, va_list args)
{
    char line[kMaxLine + 1];
    const size_t full = platform::SafeFormatV(line, sizeof line, format, args);
    const size_t n = full < kMaxLine ? full : kMaxLine;
    // Whatever a line names, no piece of a text kept out of crash reports reaches the report or the
    // dump it goes into.
    platform::MaskSecrets(line, n);
    if (m_LineCount >= kMaxLines || m_ArenaUsed + n + 1 > kArenaSize) return;
    char* text = m_Arena + m_ArenaUsed;
    for (size_t i = 0; i < n; ++i) text[i] = line[i];
    text[n] = '\0';
    m_ArenaUsed += n + 1;
    m_Lines[m_LineCount++] = {static_cast<uint32_t>(n + 1), text};
}

void CCrashReportLog::ClearLines()
{
    m_LineCount = 0;
    m_ArenaUsed = 0;
}

void CCrashReportLog::SetOutputPath(const char* path) { platform::SafeCopy(m_OutputPath, sizeof m_OutputPath, path); }

bool CCrashReportLog::WriteFile()
{
    // Made new and put in the report's place; where that place cannot be had, the new file is the
    // report.
    platform::FileReplacement file(m_OutputPath);
    bool ok = file.IsOpen();
    // As the C library's text mode writes a line: every line feed becomes a carriage return and a
    // line feed, so a line that ends in "\r\n" ends in "\r\r\n" in the file, as the service's
    // reports always have.
    char out[2 * kMaxLine + 2];
    for (size_t i = 0; ok && i < m_LineCount; ++i) {
        size_t n = 0;
        for (const char* c = m_Lines[i].text; *c; ++c) {
            if (*c == '\n') out[n++] = '\r';
            out[n++] = *c;
        }
        ok = file.Write(out, n);
    }
    ClearLines();
    if (!ok) return false;
    if (file.Replace(true)) return true;
    if (!file.Path()[0]) return false;
    SetOutputPath(file.Path());
    return true;
}

void CCrashReportLog::Flatten()
{
    m_FlatSize = 0;
    size_t at = 0;
    for (size_t i = 0; i < m_LineCount; ++i) {
        m_FlatSize += m_Lines[i].size + 1;
        for (const char* c = m_Lines[i].text; *c && at < kArenaSize; ++c) m_Flat[at++] = *c;
    }
    m_Flat[at] = '\0';
}
