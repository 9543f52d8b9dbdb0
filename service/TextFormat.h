// The service libraries' own formatter. Arguments travel in slots, as on the 32-bit platform the
// libraries were written for: a 16-bit or 32-bit conversion takes one slot, a 64-bit conversion
// (I64) two, the low half first. Every argument is one slot: a number of 8 bytes (a long, a size_t
// or an int64_t here, where they are 4 bytes or come in two halves there) is carried whole, so a
// 32-bit conversion reads its low half as it reads a 4-byte long, a 64-bit conversion reads all of it
// from its one slot, and the arguments after it stay where the format expects them. The argument
// list is built from typed arguments, so a conversion can never read a slot as something it is
// not: a number where a text is expected reads as no text ("(NULL)"), a text where a number is
// expected reads as 0, and a conversion past the last argument reads 0 or no text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct TextSlot {
    uint64_t value = 0;  // a number of up to 32 bits in the low half, unless wide
    const char* text = nullptr;
    bool isText = false;
    bool wide = false;  // an 8-byte number, whole
};

// A view of the slots of one call: copied, it starts again at the first argument.
class TextArgList {
public:
    TextArgList() = default;
    TextArgList(const TextSlot* slots, size_t count) : m_slots(slots), m_count(count) {}
    TextSlot Next()
    {
        if (m_next >= m_count) return TextSlot{};
        return m_slots[m_next++];
    }

private:
    const TextSlot* m_slots = nullptr;
    size_t m_count = 0;
    size_t m_next = 0;
};

namespace textformat_detail {

template <class T>
void Put(TextSlot*& out, const T& arg)
{
    using U = std::decay_t<T>;
    static_assert(!std::is_floating_point_v<U>, "the formatter has no floating-point conversion");
    if constexpr (std::is_same_v<U, std::nullptr_t>) {
        *out++ = TextSlot{0, nullptr, true};
    } else if constexpr (std::is_pointer_v<U>) {
        static_assert(std::is_same_v<std::remove_cv_t<std::remove_pointer_t<U>>, char>,
                      "only texts (char pointers) can be passed as pointers");
        *out++ = TextSlot{0, arg, true};
    } else if constexpr (std::is_enum_v<U>) {
        Put(out, static_cast<std::underlying_type_t<U>>(arg));
    } else {
        static_assert(std::is_integral_v<U>, "unsupported argument type");
        const uint64_t v = static_cast<uint64_t>(static_cast<std::conditional_t<std::is_signed_v<U>, int64_t, uint64_t>>(arg));
        if constexpr (sizeof(U) > 4)
            *out++ = TextSlot{v, nullptr, false, true};
        else
            *out++ = TextSlot{v & 0xFFFFFFFFu, nullptr, false, false};
    }
}

}  // namespace textformat_detail

// The slots of one call's arguments, held on the caller's stack.
template <class... A>
class TextArgs {
public:
    explicit TextArgs(const A&... args)
    {
        TextSlot* out = m_slots;
        (void)out;
        (textformat_detail::Put(out, args), ...);
    }
    operator TextArgList() const { return TextArgList(m_slots, kCount); }

private:
    static constexpr size_t kCount = sizeof...(A);
    TextSlot m_slots[kCount > 0 ? kCount : 1];
};

// Formats into dest: every output character is stored while the count is below size (-1: no
// limit; a destination may be null), and the count of the whole output with its terminating zero is
// returned. Conversions: %% %c %s %d %i %u %x %X %o %b, a '0' pad flag, a width of digit positions,
// the size prefixes h, l and I64; any other conversion puts nothing and takes no argument.
int TextVFormat(char* dest, int size, const char* format, TextArgList args);
// The count TextVFormat would return, storing nothing.
int TextVFormatLength(const char* format, TextArgList args);

template <class... A>
int TextFormat(char* dest, int size, const char* format, const A&... args)
{
    return TextVFormat(dest, size, format, TextArgs<A...>(args...));
}
