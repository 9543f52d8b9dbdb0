// The tables behind the program's resources. Each screen's templates and texts are added to the
// lists in ResourceTables.cpp.
#pragma once

#include <vector>

#include "platform/base/Resources.h"

namespace resources {

struct StringEntry {
    UINT id;
    const char* text;
};

// A bitmap or icon resource and the file that stands for it.
struct BitmapEntry {
    UINT id;
    const char* file;  // relative to the run folder
};

const std::vector<platform::DialogTemplate>& DialogTemplates();
const std::vector<platform::MenuTemplate>& MenuTemplates();
const std::vector<StringEntry>& StringTable();
const std::vector<BitmapEntry>& BitmapTable();
const std::vector<BitmapEntry>& IconTable();

}  // namespace resources
