// Reading and writing message fields one by one in wire order, and the rules for putting texts into
// fixed-width fields. Each record lists its fields once (a Fields function); the same list reads it
// from a received message, writes it into one being built, and counts its wire size.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "net/Packet.h"

// A text argument of a builder: a C string (null is empty), a std::string or a view.
class TextArg {
public:
    TextArg() = default;
    TextArg(const char* s) : m_View(s ? std::string_view(s) : std::string_view()) {}
    TextArg(const std::string& s) : m_View(s) {}
    TextArg(std::string_view s) : m_View(s) {}
    std::string_view view() const { return m_View; }
    // The text up to its first zero, as a C string function would see it.
    std::string_view c_view() const { return m_View.substr(0, std::min(m_View.size(), m_View.find('\0'))); }

private:
    std::string_view m_View;
};

namespace text {

inline bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The longest prefix of `s` of at most `maxBytes` bytes that does not cut a double-byte character.
inline size_t PrefixLength(std::string_view s, size_t maxBytes)
{
    size_t i = 0;
    while (i < s.size()) {
        size_t w = (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
        if (i + w > maxBytes) break;
        i += w;
    }
    return i;
}

}  // namespace text

// The text of a fixed-width field: up to its first zero, never past the field.
template <size_t N>
std::string_view FieldText(const char (&field)[N])
{
    return std::string_view(field, strnlen(field, N));
}

// Zeroes the field and copies at most `maxBytes` (at most N - 1) bytes of the text, so it stays
// terminated; a double-byte character that would be cut is left out.
template <size_t N>
void CopyTextTrunc(char (&dst)[N], const TextArg& src, size_t maxBytes = N - 1)
{
    std::memset(dst, 0, N);
    std::string_view s = src.c_view();
    size_t n = text::PrefixLength(s, std::min(maxBytes, N - 1));
    if (n) std::memcpy(dst, s.data(), n);
}

// Zeroes the field and copies the text only when it is shorter than the field; else it stays all zero.
template <size_t N>
void CopyTextIfShorter(char (&dst)[N], const TextArg& src)
{
    std::memset(dst, 0, N);
    std::string_view s = src.c_view();
    if (!s.empty() && s.size() < N) std::memcpy(dst, s.data(), s.size());
}

// Zeroes the field and copies the first N bytes of the text, without a terminator when it is that long.
template <size_t N>
void CopyTextPrefix(char (&dst)[N], const TextArg& src)
{
    std::memset(dst, 0, N);
    std::string_view s = src.c_view();
    if (!s.empty()) std::memcpy(dst, s.data(), std::min(s.size(), N));
}

// Declares the field list of a record type; the same function serves the reader, the writer and the
// size counter.
#define LUMO_FIELDS(Type)                                                                   \
    template <class IO, class R>                                                            \
        requires std::is_same_v<std::remove_const_t<R>, Type>                               \
    constexpr void Fields(IO& io, R& r)

// Reads fields from an attached message. The first field that does not lie inside the message makes
// the reader fail; later fields are then left as they are.
class FieldReader {
public:
    explicit FieldReader(CPacket& p) : m_P(p) {}
    bool ok() const { return m_Ok; }
    void Fail() { m_Ok = false; }

    void I8(int8_t& v)
    {
        if (const BYTE* p = Take(1)) v = static_cast<int8_t>(p[0]);
    }
    void U8(uint8_t& v)
    {
        if (const BYTE* p = Take(1)) v = p[0];
    }
    void I16(int16_t& v)
    {
        if (const BYTE* p = Take(2)) v = static_cast<int16_t>(wire::Get16(p));
    }
    void U16(uint16_t& v)
    {
        if (const BYTE* p = Take(2)) v = wire::Get16(p);
    }
    void I32(int32_t& v)
    {
        if (const BYTE* p = Take(4)) v = static_cast<int32_t>(wire::Get32(p));
    }
    void F32(float& v)
    {
        if (const BYTE* p = Take(4)) {
            uint32_t u = wire::Get32(p);
            std::memcpy(&v, &u, 4);
        }
    }
    template <size_t N>
    void Chars(char (&a)[N])
    {
        if (const BYTE* p = Take(N)) std::memcpy(a, p, N);
    }
    template <size_t N>
    void Raw(BYTE (&a)[N])
    {
        if (const BYTE* p = Take(N)) std::memcpy(a, p, N);
    }
    // A counted string: signed 16-bit count with its terminating zero, then the bytes.
    void Counted(std::string_view& s)
    {
        if (m_Ok && !m_P.ReadString(s)) m_Ok = false;
    }
    // A length-prefixed text: i32 n, then n bytes that need not end in zero. The text stops at a zero;
    // a length of zero or less is no text, and the fields behind it follow the length.
    void Sized32(std::string_view& s)
    {
        int32_t n = 0;
        I32(n);
        if (n < 0) n = 0;
        Bytes(n, s);
    }
    // The same with a u16 length.
    void Sized16(std::string_view& s)
    {
        uint16_t n = 0;
        U16(n);
        Bytes(n, s);
    }
    // n bytes whose length the caller read elsewhere (a negative length fails the message).
    void Bytes(int32_t n, std::string_view& s)
    {
        s = {};
        if (!m_Ok) return;
        if (n < 0 || n > m_P.Remaining()) {
            m_Ok = false;
            return;
        }
        if (n == 0) return;
        const char* p = reinterpret_cast<const char*>(m_P.Read(n));
        s = std::string_view(p, strnlen(p, static_cast<size_t>(n)));
    }
    template <class T, size_t N>
    void Array(T (&a)[N])
    {
        for (auto& e : a) Field(e);
    }
    template <class R>
    void Record(R& r)
    {
        Fields(*this, r);
    }

private:
    void Field(int16_t& v) { I16(v); }
    void Field(int32_t& v) { I32(v); }
    template <class R>
    void Field(R& r)
    {
        Record(r);
    }
    const BYTE* Take(int n)
    {
        if (!m_Ok) return nullptr;
        const BYTE* p = m_P.Read(n);
        if (!p) m_Ok = false;
        return p;
    }

    CPacket& m_P;
    bool m_Ok = true;
};

// Appends fields to a message being built. Any append that fails marks the message failed.
class FieldWriter {
public:
    explicit FieldWriter(CPacket& p) : m_P(p) {}

    void I8(int8_t v) { Put(&v, 1); }
    void U8(uint8_t v) { Put(&v, 1); }
    void I16(int16_t v)
    {
        BYTE b[2];
        wire::Put16(b, static_cast<uint16_t>(v));
        Put(b, 2);
    }
    void U16(uint16_t v)
    {
        BYTE b[2];
        wire::Put16(b, v);
        Put(b, 2);
    }
    void I32(int32_t v)
    {
        BYTE b[4];
        wire::Put32(b, static_cast<uint32_t>(v));
        Put(b, 4);
    }
    void F32(float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        BYTE b[4];
        wire::Put32(b, u);
        Put(b, 4);
    }
    template <size_t N>
    void Chars(const char (&a)[N])
    {
        Put(a, N);
    }
    template <size_t N>
    void Raw(const BYTE (&a)[N])
    {
        Put(a, N);
    }
    void Counted(std::string_view s)
    {
        if (!m_P.AppendString(s)) m_P.MarkFailed();
    }
    void Counted(const TextArg& s) { Counted(s.c_view()); }
    // i32 n, then the n bytes of the text (no terminator); nothing follows n = 0.
    void Sized32(const TextArg& s)
    {
        std::string_view v = s.c_view();
        if (v.size() > static_cast<size_t>(PACKET_MAX_BODY)) {
            m_P.MarkFailed();
            return;
        }
        I32(static_cast<int32_t>(v.size()));
        Bytes(v);
    }
    void Sized16(const TextArg& s)
    {
        std::string_view v = s.c_view();
        if (v.size() > 0xFFFF) {
            m_P.MarkFailed();
            return;
        }
        U16(static_cast<uint16_t>(v.size()));
        Bytes(v);
    }
    void Bytes(std::string_view v)
    {
        if (!v.empty()) Put(v.data(), static_cast<int>(v.size()));
    }
    template <class T, size_t N>
    void Array(const T (&a)[N])
    {
        for (const auto& e : a) Field(e);
    }
    template <class R>
    void Record(const R& r)
    {
        Fields(*this, r);
    }

private:
    void Field(int16_t v) { I16(v); }
    void Field(int32_t v) { I32(v); }
    template <class R>
    void Field(const R& r)
    {
        Record(r);
    }
    void Put(const void* p, int n)
    {
        if (n > 0 && !m_P.Append(p, n)) m_P.MarkFailed();
    }

    CPacket& m_P;
};

// Counts the wire size of a fixed record (at compile time).
class FieldCounter {
public:
    int size = 0;
    constexpr void I8(int8_t) { size += 1; }
    constexpr void U8(uint8_t) { size += 1; }
    constexpr void I16(int16_t) { size += 2; }
    constexpr void U16(uint16_t) { size += 2; }
    constexpr void I32(int32_t) { size += 4; }
    constexpr void F32(float) { size += 4; }
    template <size_t N>
    constexpr void Chars(const char (&)[N])
    {
        size += N;
    }
    template <size_t N>
    constexpr void Raw(const BYTE (&)[N])
    {
        size += N;
    }
    template <class T, size_t N>
    constexpr void Array(const T (&a)[N])
    {
        for (const auto& e : a) Field(e);
    }
    template <class R>
    constexpr void Record(const R& r)
    {
        Fields(*this, r);
    }

private:
    constexpr void Field(int16_t) { size += 2; }
    constexpr void Field(int32_t) { size += 4; }
    template <class R>
    constexpr void Field(const R& r)
    {
        Record(r);
    }
};

template <class R>
constexpr int WireSize()
{
    FieldCounter c;
    const R r{};
    Fields(c, r);
    return c.size;
}

// The frame of every Parse: bind the received message, then read its fields in order. True only when
// the check passed and every field lay inside the body.
template <class F>
bool ParseFields(CPacket& p, BYTE* bytes, int size, F&& readFields)
{
    if (!p.Attach(bytes, size)) return false;
    FieldReader r(p);
    readFields(r);
    return r.ok();
}

// The frame of every Build: start the message in a pool slot, then append the fields in order. When no
// slot is free nothing is built and GetSize stays 0, so nothing is sent.
template <class F>
void BuildFields(CPacket& p, int type, F&& writeFields)
{
    if (!p.Init(type)) return;
    FieldWriter w(p);
    writeFields(w);
}
