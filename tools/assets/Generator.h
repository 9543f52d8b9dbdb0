// The asset generator's parts: a manifest line says which file to make, of which kind, with which
// parameters; each kind has one generator, in its own source file, that registers itself with
// LUMO_ASSET_KIND. The generator returns the file's bytes; the main program writes them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace assets {

struct AssetSpec {
    std::string path;  // relative to the run folder, with '/'
    std::string kind;
    std::vector<std::pair<std::string, std::string>> params;
    int line = 0;      // in the manifest

    const std::string* Find(const std::string& key) const;
    std::string Get(const std::string& key, const std::string& fallback = {}) const;
    // An integer parameter within [lo, hi]; false (with a message) when it is not one.
    bool GetInt(const std::string& key, long fallback, long lo, long hi, long& out, std::string& error) const;
};

struct GenerateContext {
    std::string outDir;  // the run folder
};

using GenerateFn = bool (*)(const AssetSpec& spec, const GenerateContext& ctx, std::vector<uint8_t>& out,
                            std::string& error);

bool RegisterGenerator(const char* kind, GenerateFn fn);
GenerateFn FindGenerator(const std::string& kind);
std::vector<std::string> GeneratorKinds();

// Parses the manifest: one asset per line, "path kind key=value ...", '#' starts a comment.
bool ParseManifest(const std::string& text, std::vector<AssetSpec>& out, std::string& error);

}  // namespace assets

#define LUMO_ASSET_CONCAT2(a, b) a##b
#define LUMO_ASSET_CONCAT(a, b) LUMO_ASSET_CONCAT2(a, b)
#define LUMO_ASSET_KIND(kind, fn) \
    static const bool LUMO_ASSET_CONCAT(lumo_asset_kind_, __LINE__) = ::assets::RegisterGenerator(kind, fn)
