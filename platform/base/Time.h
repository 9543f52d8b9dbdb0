// The framework's time classes over the layer's clock (virtual in tests).
#pragma once

#include <ctime>

#include "platform/base/Clock.h"
#include "platform/base/String.h"

// Both classes wrap one count of seconds, a length in CTimeSpan and a moment in CTime, so
// comparing and adding are plain integer arithmetic. Subtracting two CTime values gives a
// CTimeSpan, which can be negative. Calendar fields are not stored: the CTime getters and Format
// convert the count to local time through Local() on each call.
class CTimeSpan {
public:
    CTimeSpan() = default;
    explicit CTimeSpan(std::time_t seconds) : m_span(seconds) {}
    // One day, 2 hours, 3 minutes and 4 seconds give ((24 + 2) * 60 + 3) * 60 + 4 = 93784.
    CTimeSpan(long days, int hours, int minutes, int seconds)
        : m_span(((static_cast<std::time_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds)
    {
    }
    std::time_t GetTotalSeconds() const { return m_span; }
    long GetTotalMinutes() const { return static_cast<long>(m_span / 60); }
    long GetTotalHours() const { return static_cast<long>(m_span / 3600); }
    long GetDays() const { return static_cast<long>(m_span / 86400); }
    // The part left over after whole days: 93784 seconds are 26 hours in total, so this gives 2. A
    // negative span gives negative parts, -90 seconds being -1 minute and -30 seconds.
    int GetHours() const { return static_cast<int>((m_span / 3600) % 24); }
    int GetMinutes() const { return static_cast<int>((m_span / 60) % 60); }
    int GetSeconds() const { return static_cast<int>(m_span % 60); }

private:
    std::time_t m_span = 0;
};

class CTime {
public:
    CTime() = default;
    explicit CTime(std::time_t t) : m_time(t) {}
    // A local time; out-of-range fields are normalised as mktime does.
    CTime(int year, int month, int day, int hour, int minute, int second)
    {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        // -1 lets mktime work out whether daylight saving applies; 0 would declare standard time
        // and shift summer times by an hour.
        tm.tm_isdst = -1;
        m_time = std::mktime(&tm);
    }
    static CTime GetCurrentTime() { return CTime(platform::WallTime()); }
    std::time_t GetTime() const { return m_time; }
    int GetYear() const { return Local().tm_year + 1900; }
    int GetMonth() const { return Local().tm_mon + 1; }
    int GetDay() const { return Local().tm_mday; }
    int GetHour() const { return Local().tm_hour; }
    int GetMinute() const { return Local().tm_min; }
    int GetSecond() const { return Local().tm_sec; }
    int GetDayOfWeek() const { return Local().tm_wday + 1; }  // 1 = Sunday
    CString Format(const char* fmt) const
    {
        char buf[256];
        std::tm tm = Local();
        size_t n = std::strftime(buf, sizeof buf, fmt ? fmt : "", &tm);
        // strftime returns 0 when the text does not fit, leaving buf unspecified, so the length
        // comes from n and such a text is empty.
        return CString(buf, static_cast<int>(n));
    }
    CTimeSpan operator-(const CTime& o) const { return CTimeSpan(m_time - o.m_time); }
    CTime operator+(const CTimeSpan& s) const { return CTime(m_time + s.GetTotalSeconds()); }
    CTime operator-(const CTimeSpan& s) const { return CTime(m_time - s.GetTotalSeconds()); }
    bool operator==(const CTime& o) const { return m_time == o.m_time; }
    bool operator!=(const CTime& o) const { return m_time != o.m_time; }
    bool operator<(const CTime& o) const { return m_time < o.m_time; }
    bool operator<=(const CTime& o) const { return m_time <= o.m_time; }
    bool operator>(const CTime& o) const { return m_time > o.m_time; }
    bool operator>=(const CTime& o) const { return m_time >= o.m_time; }

private:
    std::tm Local() const
    {
        std::tm tm{};
        localtime_r(&m_time, &tm);
        return tm;
    }
    std::time_t m_time = 0;
};
