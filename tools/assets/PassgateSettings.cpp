// Kind "passgate": the single-sign-on module's settings, beside the module
// (Common/Module/PassgateDLL32.dll): the cookie domain, the host whose pages get the launcher's
// cookies. Here that is the host of the test server's pages.
//
//   Common/Module/PassgateDLL32.ini  passgate  domain=127.0.0.1
#include <string>

#include "tools/assets/Generator.h"

namespace assets {
namespace {

bool GeneratePassgateSettings(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    const std::string domain = spec.Get("domain");
    if (domain.empty()) {
        error = "domain= is missing";
        return false;
    }
    for (char c : domain) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '.' || c == '-')) {
            error = "domain= is no host name or address in lower case";
            return false;
        }
    }
    const std::string text = "; The single-sign-on module's settings (written by tools/assets).\r\n"
                             "CookieDomain=" + domain + "\r\n";
    out.assign(text.begin(), text.end());
    return true;
}

}  // namespace

LUMO_ASSET_KIND("passgate", GeneratePassgateSettings);

}  // namespace assets
