// Wiping a copy of a secret (a cookie) that is no longer needed, before its memory is freed or used
// again, so that no copy of it lingers where a later read or a crash dump could find it. The
// compiler keeps these writes although nothing reads the memory after them.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace platform {

inline void WipeBytes(void* bytes, size_t size)
{
    if (bytes && size) explicit_bzero(bytes, size);
}

// The whole of the string's storage (what a shorter text left past its end included), then empty.
inline void WipeString(std::string& s)
{
    s.resize(s.capacity());
    explicit_bzero(s.data(), s.size());
    s.clear();
}

// Gives `to` the text of `from`, wiping what `to` held before.
inline void AssignSecret(std::string& to, std::string&& from)
{
    WipeString(to);
    to.swap(from);
}

}  // namespace platform
