// A fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

// Owns a uniquely named directory under the system's temporary folder, from construction until the
// destructor removes the whole tree. Names given to the other methods are taken relative to it.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lumo-test-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it needs a writable buffer; on failure the path
        // stays empty and the destructor removes nothing.
        if (char* made = ::mkdtemp(tmpl.data())) m_path = made;
    }
    ~ScratchFolder()
    {
        // The error_code overload reports failure without throwing from the destructor.
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    // Writes a file (its folders made first) and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::string path = *this / name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the caller gets the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(*this / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string MakeFolder(const std::string& name) const
    {
        std::filesystem::create_directories(*this / name);
        return *this / name;
    }

private:
    std::string m_path;
};
