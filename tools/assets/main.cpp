// lumo_assets --manifest FILE --out DIR [--only PATH ...]
//
// Writes every file that the manifest lists into the run folder DIR. The same manifest gives the
// same bytes on every run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tools/assets/Generator.h"

namespace fs = std::filesystem;

namespace {

// Status 2 is kept for a bad command line; main returns 1 for a manifest it cannot read or parse
// and for any asset that fails.
int Usage()
{
    std::fprintf(stderr, "usage: lumo_assets --manifest FILE --out DIR [--only PATH ...]\n");
    return 2;
}

// Returns false with the reason in error, which main prints beside the manifest line. A file
// already at path is replaced by the rename.
bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot make " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Written beside and renamed, so a reader never sees half a file.
    fs::path tmp = path;
    // Appends to the file name itself, so a/b.png becomes a/b.png.tmp in the same folder and the
    // rename stays within one directory.
    tmp += ".tmp";
    {
        // The stream lives in its own block so that its destructor flushes and closes the file
        // before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + tmp.string();
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        error = "cannot rename " + tmp.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string manifestPath, outDir;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A flag given last, without its value, fails the bounds test and falls through to Usage.
        // Each --only takes one path, so two paths need the flag twice.
        if (a == "--manifest" && i + 1 < argc) manifestPath = argv[++i];
        else if (a == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (a == "--only" && i + 1 < argc) only.insert(argv[++i]);
        else return Usage();
    }
    if (manifestPath.empty() || outDir.empty()) return Usage();

    std::ifstream in(manifestPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "lumo_assets: cannot read %s\n", manifestPath.c_str());
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<assets::AssetSpec> specs;
    std::string error;
    if (!assets::ParseManifest(text, specs, error)) {
        std::fprintf(stderr, "%s: %s\n", manifestPath.c_str(), error.c_str());
        return 1;
    }

    assets::GenerateContext ctx{outDir};
    int written = 0, failed = 0;
    for (const auto& spec : specs) {
        // The match is on the exact text of the manifest's path, not on a normalised one.
        if (!only.empty() && !only.count(spec.path)) continue;
        assets::GenerateFn fn = assets::FindGenerator(spec.kind);
        if (!fn) {
            std::fprintf(stderr, "%s:%d: no generator for kind '%s'\n", manifestPath.c_str(), spec.line,
                         spec.kind.c_str());
            ++failed;
            continue;
        }
        std::vector<uint8_t> bytes;
        error.clear();
        // The generator runs first, and WriteFile only if it succeeds, so a failed generator
        // leaves the earlier file untouched.
        if (!fn(spec, ctx, bytes, error) || !WriteFile(fs::path(outDir) / spec.path, bytes, error)) {
            std::fprintf(stderr, "%s:%d: %s: %s\n", manifestPath.c_str(), spec.line, spec.path.c_str(),
                         error.c_str());
            ++failed;
            continue;
        }
        ++written;
    }
    std::printf("lumo_assets: %d files written to %s\n", written, outDir.c_str());
    // One failure does not stop the run: the other files are still written, and the status is 1.
    return failed == 0 ? 0 : 1;
}
