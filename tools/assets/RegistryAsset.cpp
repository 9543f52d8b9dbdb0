// Kind "registry": the registry file of the run folder (see platform/system/Registry.h), which
// makes the run folder the service's install folder.
//
//   Registry.reg  registry  product=KelvaneLumo version=166
//
// HKEY_LOCAL_MACHINE SOFTWARE\Kelvane "DefaultPath" is the run folder (so its Common folder is the
// shared folder, where the modules and the report sender are); SOFTWARE\Kelvane\<product>
// "Version" is the version that crash reports carry.
#include <filesystem>
#include <string>

#include "tools/assets/Generator.h"

namespace assets {
namespace {

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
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
    const std::string folder = std::filesystem::absolute(ctx.outDir, ec).lexically_normal().string();
    if (ec) {
        error = "cannot name the run folder: " + ec.message();
        return false;
    }
    std::string text = "; The registry of the run folder, made by tools/assets.\r\n";
    text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane]\r\n";
    text += "\"DefaultPath\"=" + Quoted(folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1)
                                                                                   : folder) +
            "\r\n";
    text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane\\" + product + "]\r\n";
    text += "\"Version\"=" + Quoted(std::to_string(version)) + "\r\n";
    out.assign(text.begin(), text.end());
    return true;
}

}  // namespace

LUMO_ASSET_KIND("registry", GenerateRegistry);

}  // namespace assets
