// The run-parameter module's reading of the launcher's parameters, from any text and from any command
// line: what it keeps is a set of Name=value parameters with names of letters, digits and
// underscores, each once, every one of them found again by its name.
// Input: one byte of form (even: a text as Load takes it; odd: a command line, zero-separated), then
// the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "modules/KVRunParamDLL/KVRunParamDLL.cpp"

namespace {

bool NameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

void Check(void* set)
{
    int count = -1;
    if (KVRunParamDLL_GetParamCount(set, &count) != kSuccess || count < 0) std::abort();
    for (int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (KVRunParamDLL_GetParamName(set, i, &name) != kSuccess || !name || !*name) std::abort();
        for (const char* p = name; *p; ++p)
            if (!NameChar(*p)) std::abort();
        const char* value = nullptr;
        if (KVRunParamDLL_GetParam(set, name, &value) != kSuccess || !value) std::abort();
        for (int j = 0; j < i; ++j) {
            const char* other = nullptr;
            KVRunParamDLL_GetParamName(set, j, &other);
            if (std::strcmp(other, name) == 0) std::abort();  // a later item replaces an earlier one
        }
    }
    const char* none = nullptr;
    if (KVRunParamDLL_GetParamName(set, count, &none) == kSuccess) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    int key = 0;
    void* set = &key;
    if (KVRunParamDLL_CreateData(set) != kSuccess) std::abort();
    if (data[0] & 1) {
        ParamSet* s = SetOf(set);
        Store(*s, SplitCommandLine(text));
    } else if (KVRunParamDLL_Load(set, text.c_str(), 0) != kSuccess) {
        std::abort();
    }
    Check(set);
    KVRunParamDLL_DeleteData(set);
    return 0;
}
