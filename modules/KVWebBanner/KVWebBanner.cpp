// Stand-in for the service's web-banner module. OpenWebBanner shows the exit banner, a page of the
// module's own, in a pop-up over the given window, modally, and returns the user's answer: 3002 to
// stay in the game, 3001 to quit. The page is the program's web view (platform/web/WebHostApi.h);
// where the view cannot show pages (no display), nobody could answer, so the module answers 3001 at
// once and the quit goes on. The banner asks whether the user really goes: its two buttons answer,
// Tab moves between them and Enter takes the one that has the focus (quitting, at first); Escape is
// the question's cancel and keeps him in the game. A banner closed or left unanswered for its time (a
// page that cannot answer, its engine gone) answers 3001: the user asked to quit.
//
// Built with KVWEBBANNER_ANSWER_FROM_ENV it shows nothing and answers the number that environment
// variable holds (3001 without it); with KVWEBBANNER_WITHOUT_OPEN it lacks OpenWebBanner (test doubles).
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "modules/ModuleSupport.h"
#include "platform/web/WebHostApi.h"

namespace {

constexpr int32_t kQuit = 3001;
#ifndef KVWEBBANNER_ANSWER_FROM_ENV
constexpr int32_t kStay = 3002;
constexpr int32_t kWidth = 420;
constexpr int32_t kHeight = 260;
constexpr int32_t kTimeLimitMs = 30000;
constexpr const char* kScheme = "lumo-banner:";

template <typename F>
F Find(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// The banner's page: its buttons go to "lumo-banner:<answer>", which the module takes as the answer.
std::string Page(const char* gameCode)
{
    std::string code;
    for (const char* p = gameCode; p && *p && code.size() < 16; ++p)
        if ((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9')) code += *p;
    return std::string(reinterpret_cast<const char*>(
               u8"<!DOCTYPE html><html><head><meta charset='utf-8'><style>"
               u8"html,body{margin:0;height:100%;overflow:hidden;font-family:'NanumGothic',sans-serif}"
               u8"body{background:linear-gradient(#2a5fb0,#173a73);color:#fff;text-align:center}"
               u8"h1{margin:0;padding-top:34px;font-size:24px}p{margin:14px 0 0;font-size:14px;color:#d8e4f7}"
               u8".b{position:absolute;bottom:30px;width:150px;height:40px;line-height:40px;border-radius:6px;"
               u8"font-size:15px;font-weight:bold;text-decoration:none}"
               u8"#stay{left:50px;background:#f4b400;color:#3b2a00}#quit{right:50px;background:#fff;color:#173a73}"
               u8".b:focus{outline:none;box-shadow:0 0 0 3px #173a73,0 0 0 6px #ffe27a}"
               u8"</style></head><body><h1>벌써 가시나요?</h1>"
               u8"<p>오늘 한 판만 더 이기면 주간 승리 보너스!<br>친구들이 대국을 기다리고 있어요.</p>"
               u8"<a class='b' id='stay' href='lumo-banner:stay'>한 판 더 하기</a>"
               u8"<a class='b' id='quit' href='lumo-banner:quit'>종료하기</a>"
               // The focus stays on one of the two buttons: Tab (either way) goes to the other, Enter
               // takes the focused one.
               u8"<script>var b=[document.getElementById('stay'),document.getElementById('quit')],i=1;"
               u8"b.forEach(function(x,k){x.addEventListener('focus',function(){i=k;});});"
               u8"document.addEventListener('keydown',function(e){"
               u8"if(e.key==='Tab'){e.preventDefault();i=1-i;b[i].focus();}"
               u8"else if(e.key==='Enter'){e.preventDefault();location.href=b[i].href;}});"
               u8"document.addEventListener('mousedown',function(e){if(b.indexOf(e.target)<0)e.preventDefault();});"
               u8"b[i].focus();</script>")) +
           "<!-- " + code + " --></body></html>";
}

struct Banner {
    int32_t popup = 0;
    LumoHost_EndModal_t endModal = nullptr;
};

void OnBannerNavigate(void* context, const char* url)
{
    auto* b = static_cast<Banner*>(context);
    if (!url || std::strncmp(url, kScheme, std::strlen(kScheme)) != 0) return;
    const char* answer = url + std::strlen(kScheme);
    b->endModal(b->popup, std::strcmp(answer, "stay") == 0 ? kStay : kQuit);
}

[[maybe_unused]] int32_t ShowBanner(int32_t parent, const char* gameCode)
{
    auto popupCreate = Find<LumoHost_PopupCreate_t>("LumoHost_PopupCreate");
    auto webCreate = Find<LumoHost_WebCreate_t>("LumoHost_WebCreate");
    auto webEvents = Find<LumoHost_WebEvents_t>("LumoHost_WebEvents");
    auto loadHtml = Find<LumoHost_WebLoadHtml_t>("LumoHost_WebLoadHtml");
    auto usesEngine = Find<LumoHost_WebUsesEngine_t>("LumoHost_WebUsesEngine");
    auto hideBorder = Find<LumoHost_WebSetFlag_t>("LumoHost_WebSetHideBorder");
    auto runModal = Find<LumoHost_RunModalFor_t>("LumoHost_RunModalFor");
    auto endModal = Find<LumoHost_EndModal_t>("LumoHost_EndModal");
    auto destroy = Find<LumoHost_DestroyWindow_t>("LumoHost_DestroyWindow");
    if (!popupCreate || !webCreate || !webEvents || !loadHtml || !usesEngine || !hideBorder || !runModal || !endModal ||
        !destroy)
        return kQuit;
    Banner banner;
    banner.endModal = endModal;
    banner.popup = popupCreate(parent, kWidth, kHeight, "Lumo");
    if (!banner.popup) return kQuit;
    const uint32_t style = 0x40000000u | 0x10000000u;  // a visible child
    const int32_t view = webCreate(style, 0, 0, kWidth, kHeight, banner.popup, 1);
    if (!view || !usesEngine(view)) {
        destroy(banner.popup);
        return kQuit;
    }
    hideBorder(view, 1);
    const LumoHostWebEvents events{&banner, OnBannerNavigate, nullptr, nullptr, nullptr, nullptr};
    webEvents(view, &events);
    loadHtml(view, Page(gameCode).c_str(), nullptr);
    const int32_t answer = runModal(banner.popup, kTimeLimitMs);
    webEvents(view, nullptr);
    destroy(banner.popup);
    return answer == kStay || answer == LUMO_HOST_MODAL_ESCAPE ? kStay : kQuit;
}
#endif

}  // namespace

#ifndef KVWEBBANNER_WITHOUT_OPEN
KV_EXPORT int32_t OpenWebBanner(int32_t parent, int32_t siteType, const char* gameCode, int32_t option)
{
    (void)siteType;
    (void)option;
#ifdef KVWEBBANNER_ANSWER_FROM_ENV
    const char* answer = std::getenv(KVWEBBANNER_ANSWER_FROM_ENV);
    (void)parent;
    (void)gameCode;
    return answer && *answer ? static_cast<int32_t>(std::atoi(answer)) : kQuit;
#else
    return ShowBanner(parent, gameCode);
#endif
}
#endif

KV_EXPORT int32_t ExistOpenWebBanner(int32_t siteType, const char* gameCode, int32_t option)
{
    (void)siteType;
    (void)option;
    return gameCode && *gameCode ? 1 : 0;
}
