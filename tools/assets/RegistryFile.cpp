// Kind "registry": the registry file of the run folder (platform/system/Registry.h gives its form).
// It names the run folder as the service's install folder, so the shared folder that the bridges
// find through the registry ("DefaultPath" + "\Common") is the run folder's Common/, where the
// modules and the report sender are; the web hosts whose pages the client shows (this machine's
// loopback address only); and the product's version, which crash reports carry
// (SOFTWARE\Kelvane\<product> "Version").
//
//   Registry.reg  registry  product=KelvaneLumo version=166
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

bool GenerateRegistry(const AssetSpec& spec, const GenerateContext& ctx, std::vector<uint8_t>& out, std::string& error)
{
    const std::string product = spec.Get("product", "KelvaneLumo");
    long version = 0;
    if (!spec.GetInt("version", 166, 0, 32767, version, error)) return false;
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
                             "\"DefaultPath\"=" + Quoted(folder) + "\r\n"
                             "\"WebHosts\"=\"127.0.0.1\"\r\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane\\" + product + "]\r\n"
                             "\"Version\"=" + Quoted(std::to_string(version)) + "\r\n";
    out.assign(text.begin(), text.end());
    return true;
}

}  // namespace

LUMO_ASSET_KIND("registry", GenerateRegistry);

}  // namespace assets
