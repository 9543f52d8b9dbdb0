// Kind "registry": the registry file of the run folder (platform/system/Registry.h gives its form).
// It names the run folder as the service's install folder, so the shared folder that the bridges
// find through the registry ("DefaultPath" + "\Common") is the run folder's Common/.
//
//   Registry.reg  registry
#include <filesystem>
#include <string>

#include "tools/assets/Generator.h"

namespace assets {
namespace {

std::string Quoted(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

bool GenerateRegistry(const AssetSpec&, const GenerateContext& ctx, std::vector<uint8_t>& out, std::string& error)
{
    std::error_code ec;
    std::filesystem::path run = std::filesystem::absolute(ctx.outDir, ec).lexically_normal();
    if (ec) {
        error = "cannot make the run folder's path absolute: " + ec.message();
        return false;
    }
    std::string folder = run.string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string text = "; The service's install folder: this run folder (written by tools/assets).\r\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane]\r\n"
                             "\"DefaultPath\"=" + Quoted(folder) + "\r\n";
    out.assign(text.begin(), text.end());
    return true;
}

}  // namespace

LUMO_ASSET_KIND("registry", GenerateRegistry);

}  // namespace assets
