/*
 * Answers HTTP requests on a loopback address from a table that maps paths to handlers. Start
 * opens the socket and launches Serve, which gives each accepted connection a thread running
 * Answer: read the request head, record it, look up the path, reply, and let the thread close the
 * socket. Route, Page and Redirect fill the table, and m_Lock guards it together with the request
 * list, since connection threads use both. Stop raises m_Stop, which the waiting loops check, and
 * returns once the threads are joined. AddServicePages fills in the banner, profile and shop
 * pages.
 */
#include "tools/testserver/WebPages.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The pages' texts are UTF-8 whatever the execution character set.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Tested before a read of up to 4096 bytes, so the collected text can pass this limit by at most
// 4095 bytes. What has arrived by then is parsed as it is.
constexpr size_t kMaxRequest = 16 * 1024;
// How long a connection may take to send its request: a browser opens spare connections and asks on
// them later, and a connection holds up no other.
constexpr int kRequestWaitMs = 30000;

// Returns the first value of the key, with case significant and percent codes left as they are. In
// "type=1&Itemcode=201" with key "Itemcode", the first part ends at 6 and does not match; the
// second starts at 7 and gives "201". A missing key and a key without a value both give an empty
// string.
std::string Query(const std::string& query, const std::string& key)
{
    size_t at = 0;
    // After the last part, at becomes size + 1, which ends the loop. At exactly size, substr is
    // still valid and gives an empty part.
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string part = query.substr(at, end - at);
        const size_t eq = part.find('=');
        if (part.substr(0, eq) == key) return eq == std::string::npos ? std::string() : part.substr(eq + 1);
        at = end + 1;
    }
    return {};
}

// Only digits, letters and '_' of a value go back into a page.
std::string Plain(const std::string& v)
{
    std::string out;
    for (char c : v)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') out += c;
    return out;
}

// Leaves the body open: the caller appends the content and the closing tags. Both arguments go
// into the page unescaped.
std::string Head(const std::string& title, const std::string& style)
{
    return "<!DOCTYPE html><html><head><meta charset='utf-8'><title>" + title +
           "</title><style>html,body{margin:0;padding:0;overflow:hidden;font-family:'NanumGothic',sans-serif;"
           "font-size:13px;color:#222}" +
           style + "</style></head><body>";
}

// Shared by the shop, item, status and cash pages. A page's bar takes its height and text style
// from .bar and its colour from a second class, .shop, .mine or .cash.
const char* const kShopStyle =
    ".bar{height:34px;line-height:34px;padding-left:12px;color:#fff;font-weight:bold;font-size:15px}"
    ".shop{background:#e8552d}.mine{background:#2f7d4f}.cash{background:#2a5fb0}"
    ".item{display:flex;align-items:center;height:62px;margin:8px 10px;border:1px solid #e2d6c8;"
    "border-radius:6px;background:#fffaf3}"
    ".icon{width:44px;height:44px;margin:0 10px;border-radius:8px;color:#fff;font-weight:bold;font-size:18px;"
    "text-align:center;line-height:44px}"
    ".name{flex:1}.name b{display:block;font-size:14px}.name span{color:#7a6a58;font-size:12px}"
    "button{width:70px;height:28px;margin-right:12px;border:0;border-radius:5px;color:#fff;font-weight:bold;"
    "font-size:13px;background:#e8552d}"
    ".foot{position:absolute;left:0;right:0;bottom:0;height:30px;line-height:30px;text-align:center;"
    "background:#f3ece4;color:#6d5f52}a{color:#2a5fb0}";

// The action sits inside a double-quoted onclick attribute, so it may contain single quotes but no
// double ones. The texts are inserted as HTML without escaping.
std::string ShopItem(const char* color, const std::string& mark, const std::string& name, const std::string& text,
                     const std::string& button, const std::string& id, const std::string& action)
{
    return "<div class='item'><div class='icon' style='background:" + std::string(color) + "'>" + mark +
           "</div><div class='name'><b>" + name + "</b><span>" + text + "</span></div><button id='" + id +
           "' onclick=\"" + action + "\">" + button + "</button></div>";
}

// A script that sends the page to the status address. The address has no host, so it stays on
// whichever address and port served the page.
std::string StatusLink(const std::string& query) { return "location.href='/shop/status?" + query + "'"; }

}  // namespace

namespace {
// Not owned: the pages set here must stay alive as long as ServiceUrl may be called, or be
// replaced with null first.
const CWebPages* g_ServicePages = nullptr;
}

void SetServicePages(const CWebPages* pages) { g_ServicePages = pages; }

std::string ServiceUrl(const std::string& path)
{
    // Without pages set, the address names no port, which for http means port 80.
    return g_ServicePages ? g_ServicePages->Url(path) : "http://127.0.0.1" + path;
}

CWebPages::CWebPages(std::string address, int port) : m_Address(std::move(address)), m_Port(port) {}

CWebPages::~CWebPages() { Stop(); }

// Returns true only once the socket is listening, so a client may connect right after that. On
// failure no thread has been started.
bool CWebPages::Start()
{
    // A test of the text alone, so a name such as "localhost" is refused. A malformed address such
    // as "127.1.2" passes here and fails in inet_pton below.
    if (m_Address.compare(0, 4, "127.") != 0) {
        std::fprintf(stderr, "web pages: %s is no loopback address\n", m_Address.c_str());
        return false;
    }
    // Close-on-exec keeps the socket out of programs started from this process, where an inherited
    // copy would hold the port after Stop.
    m_ListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_ListenFd < 0) return false;
    int one = 1;
    ::setsockopt(m_ListenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(m_Port));
    if (::inet_pton(AF_INET, m_Address.c_str(), &a.sin_addr) != 1 ||
        ::bind(m_ListenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_ListenFd, 32) != 0) {
        std::fprintf(stderr, "web pages: cannot listen on %s\n", m_Address.c_str());
        ::close(m_ListenFd);
        // Reset so that Stop, which the destructor also calls, does not close the same descriptor
        // number again.
        m_ListenFd = -1;
        return false;
    }
    socklen_t len = sizeof a;
    ::getsockname(m_ListenFd, reinterpret_cast<sockaddr*>(&a), &len);
    // With port 0 the system has picked the port, and Url needs the real number. It is stored
    // before the thread starts, so Serve does not run alongside this write.
    m_Port = ntohs(a.sin_port);
    m_Thread = std::thread([this] { Serve(); });
    return true;
}

// May be called twice or without a successful Start: the join and the close are each guarded. The
// join comes first, because Serve still polls the listening socket until it sees m_Stop.
void CWebPages::Stop()
{
    m_Stop = true;
    if (m_Thread.joinable()) m_Thread.join();
    if (m_ListenFd >= 0) ::close(m_ListenFd);
    m_ListenFd = -1;
}

std::string CWebPages::Url(const std::string& path) const
{
    return "http://" + m_Address + ":" + std::to_string(m_Port) + path;
}

// Replaces an earlier handler for the same path. The path is compared exactly and without the
// query, and the lock allows routes to change while requests are being answered.
void CWebPages::Route(const std::string& path, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Routes[path] = std::move(handler);
}

void CWebPages::Page(const std::string& path, const std::string& html)
{
    // The handler holds its own copy of the text, so the caller's string need not outlive the
    // call.
    Route(path, [html](const Request&) { return Reply{200, "text/html; charset=utf-8", html}; });
}

void CWebPages::Redirect(const std::string& path, const std::string& to)
{
    Route(path, [to](const Request&) { return Reply{302, "text/html; charset=utf-8", "<html><body>moved</body></html>", to}; });
}

// Hands out a copy made under the lock, so the caller can walk it while connection threads add
// entries.
std::vector<std::string> CWebPages::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Requests;
}

int CWebPages::RequestCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return static_cast<int>(m_Requests.size());
}

void CWebPages::Serve()
{
    // Every connection is answered on a thread of its own, so one that sends nothing (a browser opens
    // a spare connection and keeps it for later) holds up no other.
    std::vector<std::unique_ptr<Connection>> connections;
    // Joins finished threads and drops their entries. With all set it also waits for those still
    // answering, and their reading loops end soon after m_Stop is raised.
    auto reap = [&connections](bool all) {
        for (auto it = connections.begin(); it != connections.end();) {
            if (all || (*it)->done) {
                (*it)->thread.join();
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
    };
    while (!m_Stop) {
        reap(false);
        pollfd p{m_ListenFd, POLLIN, 0};
        // Waits at most 50 ms, so that m_Stop and finished threads are noticed even when no client
        // connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept4(m_ListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        auto c = std::make_unique<Connection>();
        // Taken before the pointer is moved into the vector. The object itself stays where it is,
        // and reap frees it only after joining the thread, so the thread can use this address to
        // its end.
        Connection* conn = c.get();
        c->thread = std::thread([this, fd, conn] {
            Answer(fd);
            ::close(fd);
            // The thread's last act: reap(false) joins on this flag, so the join in the accept
            // loop hardly waits.
            conn->done = true;
        });
        connections.push_back(std::move(c));
    }
    // Needed before the vector goes away, because destroying a std::thread that is still joinable
    // ends the program.
    reap(true);
}

// Reads up to the blank line that ends the head and does not wait for a body. The caller closes
// the socket, so the early return below needs no cleanup.
void CWebPages::Answer(int fd)
{
    std::string in;
    char buf[4096];
    for (int waited = 0;
         in.find("\r\n\r\n") == std::string::npos && in.size() < kMaxRequest && waited < kRequestWaitMs && !m_Stop;) {
        pollfd p{fd, POLLIN, 0};
        // Waits in slices of 50 ms to keep an eye on m_Stop. Only slices without data count, so
        // the limit is reached after 600 of them, 30000 ms in total.
        if (::poll(&p, 1, 50) <= 0) {
            waited += 50;
            continue;
        }
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        in.append(buf, static_cast<size_t>(n));
    }
    Request r;
    const size_t lineEnd = in.find("\r\n");
    const std::string line = in.substr(0, lineEnd);
    // For "GET /shop/items?default=201 HTTP/1.1" the spaces are at 3 and 27, so the target is the
    // 23 characters from 4. Its '?' at 11 splits it into path "/shop/items" and query
    // "default=201".
    const size_t s1 = line.find(' '), s2 = line.find(' ', s1 == std::string::npos ? 0 : s1 + 1);
    // A connection that closed or timed out without a request line ends here, with no reply and no
    // entry in the request list.
    if (s1 == std::string::npos || s2 == std::string::npos) return;
    r.method = line.substr(0, s1);
    std::string target = line.substr(s1 + 1, s2 - s1 - 1);
    const size_t q = target.find('?');
    r.path = target.substr(0, q);
    if (q != std::string::npos) r.query = target.substr(q + 1);
    // at stands on the line break before a header, so the header's text starts two characters
    // later. An empty header is the blank line that ends the head; when no further break is found,
    // the rest is taken as the last header.
    for (size_t at = lineEnd; at != std::string::npos && at + 2 < in.size();) {
        const size_t next = in.find("\r\n", at + 2);
        const std::string header = in.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        at = next;
        if (header.empty()) break;
        // Header names are compared without regard to case, as HTTP requires.
        if (strncasecmp(header.c_str(), "Cookie:", 7) != 0) continue;
        std::string v = header.substr(7);
        for (size_t i = 0; i < v.size();) {
            size_t end = v.find(';', i);
            if (end == std::string::npos) end = v.size();
            std::string kv = v.substr(i, end - i);
            while (!kv.empty() && kv[0] == ' ') kv.erase(0, 1);
            // Splits at the first '=', so a value may contain more of them: "a=1; b=x=y" gives a
            // the value "1" and b the value "x=y". A repeated name keeps its last value.
            const size_t eq = kv.find('=');
            if (eq != std::string::npos) r.cookies[kv.substr(0, eq)] = kv.substr(eq + 1);
            i = end + 1;
        }
    }
    const auto sso = r.cookies.find(kSsoCookie);
    // With no expected value set, the result is "no" whatever the cookie holds. The log line gets
    // this verdict and not the cookie's value.
    const bool ssoOk = sso != r.cookies.end() && !m_SsoValue.empty() && sso->second == m_SsoValue;
    const std::string logLine = "http " + r.method + " " + target + " sso=" + (ssoOk ? "yes" : "no");
    Handler handler;
    {
        // Logged in the order of the request list.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Requests.push_back(logLine);
        // Runs with m_Lock held, so the callback must not call Route, Requests or RequestCount:
        // they take the same mutex, which is not recursive.
        if (m_LogLine) m_LogLine(logLine);
        auto it = m_Routes.find(r.path);
        // Copied out so that it runs after the lock is released. A slow handler then holds up no
        // other request, but handlers can run on several threads at once and must guard whatever
        // they share.
        if (it != m_Routes.end()) handler = it->second;
    }
    Reply reply = handler ? handler(r) : Reply{404, "text/plain", "not found"};
    const char* reason = reply.status == 200 ? " OK" : reply.status == 302 ? " Found" : " Not Found";
    // Content-Length gives the body's size for a HEAD request too, although the body is then left
    // out, as HTTP allows.
    std::string head = "HTTP/1.0 " + std::to_string(reply.status) + reason + "\r\nContent-Type: " + reply.type +
                       "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n";
    if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
    // no-store makes a browser ask again on a repeat visit, so the visit shows up in the request
    // list.
    head += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    const std::string out = head + (r.method == "HEAD" ? std::string() : reply.body);
    for (size_t sent = 0; sent < out.size();) {
        // One call may take only part of the text, so the loop goes on from where it stopped. An
        // error ends the reply, and MSG_NOSIGNAL keeps a client that has gone from raising
        // SIGPIPE.
        const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
}

// Pages with fixed text use Page, and those that depend on the query use Route. The buy and use
// buttons lead through StatusLink to /shop/status, so the parameter names in the links have to
// match those the handlers look up.
void CWebPages::AddServicePages()
{
    // The title screen's banner (452 x 402).
    Page("/banner/title",
         Head("banner",
              ".top{height:150px;background:#2a7de1;color:#fff;padding:22px 24px;box-sizing:border-box}"
              ".top b{display:block;font-size:26px;margin-bottom:10px}.top span{font-size:14px;opacity:.9}"
              ".list{padding:14px 22px}.list div{height:52px;border-bottom:1px solid #dde6f2;display:flex;"
              "align-items:center;font-size:14px}.list i{display:inline-block;width:34px;height:34px;border-radius:17px;"
              "margin-right:12px;background:#f4b400}.list div:nth-child(2) i{background:#34a853}"
              ".list div:nth-child(3) i{background:#ea4335}.list div:nth-child(4) i{background:#7e57c2}") +
             U8(u8"<div class='top'><b>루모 오목 겨울 이벤트</b><span>12월 한 달 동안 승리할 때마다 포인트가 두 배!"
                u8"<br>친구를 초대하고 선물도 받아 가세요.</span></div><div class='list'>"
                u8"<div><i></i>겨울 한정 바둑알 세트 출시</div><div><i></i>주말 고수 채널 오픈 안내</div>"
                u8"<div><i></i>점검 안내: 매주 목요일 오전 6시</div><div><i></i>신규 회원 첫 승 보너스</div></div>") +
             "</body></html>");
    // The game room's banner strip (553 x 47).
    Page("/banner/room", Head("room banner", "body{background:#f4b400;color:#3b2a00;font-size:16px;font-weight:bold;"
                                             "line-height:47px;text-align:center}") +
                             U8(u8"이번 주 승리 포인트 두 배 이벤트 진행 중!") + "</body></html>");
    // The hidden web start page, sent once a login.
    Page("/start", Head("start", "") + "ok</body></html>");
    // The detailed profile (the web-profile window, 475 x 400).
    Route("/profile", [](const Request& r) {
        // Filtered because it is put into the HTML: "a<b>1" becomes "ab1".
        const std::string id = Plain(Query(r.query, "id"));
        return Reply{
            200, "text/html; charset=utf-8",
            Head("profile",
                 ".bar{height:40px;line-height:40px;padding-left:14px;background:#7e57c2;color:#fff;font-size:16px;"
                 "font-weight:bold}.who{display:flex;align-items:center;margin:14px 16px 8px}"
                 ".who i{width:52px;height:52px;border-radius:26px;background:#ede7f6;border:2px solid #7e57c2;"
                 "margin-right:14px}.who b{display:block;font-size:17px}.who span{color:#666;font-size:12px}"
                 ".stats{display:flex;margin:6px 16px;border:1px solid #ddd3ee;border-radius:6px;overflow:hidden}"
                 ".stats div{flex:1;text-align:center;padding:8px 0;background:#faf8fd;border-right:1px solid #ddd3ee}"
                 ".stats div:last-child{border-right:0}.stats b{display:block;font-size:16px;color:#4a2f8a}"
                 ".stats span{font-size:11px;color:#777}h3{margin:14px 16px 6px;font-size:13px;color:#4a2f8a}"
                 ".game{display:flex;margin:0 16px;height:30px;line-height:30px;border-bottom:1px solid #eee;font-size:12px}"
                 ".game em{font-style:normal;width:44px;font-weight:bold}.win{color:#2f7d4f}.loss{color:#c0392b}"
                 ".game span{flex:1}.game small{color:#999}") +
                U8(u8"<div class='bar'>상세 프로필</div><div class='who'><i></i><div><b>") + id +
                U8(u8"</b><span>등급: 중수 · 자유-1 채널</span></div></div>"
                   u8"<div class='stats'><div><b>12</b><span>승</span></div><div><b>5</b><span>패</span></div>"
                   u8"<div><b>70%</b><span>승률</span></div><div><b>1,240</b><span>포인트</span></div></div>"
                   u8"<h3>최근 대국</h3>"
                   u8"<div class='game'><em class='win'>승</em><span>흑돌 상대 · 87수</span><small>12/14</small></div>"
                   u8"<div class='game'><em class='win'>승</em><span>바둑왕 상대 · 64수</span><small>12/13</small></div>"
                   u8"<div class='game'><em class='loss'>패</em><span>오목신 상대 · 112수</span><small>12/11</small></div>"
                   u8"<div class='game'><em class='win'>승</em><span>초보탈출 상대 · 41수</span><small>12/10</small></div>") +
                "</body></html>"};
    });

    // The item shop's functional items: each buy button reports the purchase by its status text.
    Route("/shop/items", [](const Request& r) {
        // This value changes only the foot of the page: default=201 adds "201" after a middle dot,
        // and without it the foot ends at the link.
        const std::string preselect = Plain(Query(r.query, "default"));
        std::string html = Head("shop", kShopStyle) + U8(u8"<div class='bar shop'>기능성 아이템</div>");
        html += ShopItem("#f4b400", U8(u8"점"), U8(u8"점프 입장권 아이템 (7일)"), U8(u8"한 단계 높은 채널에 입장 · 2,000캐시"),
                         U8(u8"구매"), "buy201", StatusLink("Status=_buyend_&type=1&Itemcode=201&Itemno=0"));
        html += ShopItem("#ea4335", U8(u8"슈"), U8(u8"슈퍼 방장 아이템 (30일)"), U8(u8"방 리스트 맨 위에 · 5,000캐시"),
                         U8(u8"구매"), "buy401", StatusLink("Status=_buyend_&type=1&Itemcode=401&Itemno=0"));
        html += ShopItem("#34a853", U8(u8"플"), U8(u8"플러스 포인트 아이템 (7일)"), U8(u8"승리 점수 추가 · 3,000캐시"),
                         U8(u8"구매"), "buy501", StatusLink("Status=_buyend_&type=1&Itemcode=501&Itemno=0"));
        // The link calls a function that the program hosting the browser has to provide, and
        // return false keeps the '#' from being followed. The foot's div stays open here until the
        // closing tags are added below.
        html += U8(u8"<div class='foot'>캐시가 부족하신가요? <a href='#' id='charge' "
                   u8"onclick='window.external.ShowChargeCashDlg();return false'>캐시 충전하기</a>");
        if (!preselect.empty()) html += " &middot; " + preselect;
        html += "</div></body></html>";
        return Reply{200, "text/html; charset=utf-8", html};
    });
    // The user's own items: using one goes through the client (the "now use" status), which loads the
    // item-use page.
    Page("/shop/myitems",
         Head("my items", kShopStyle) + U8(u8"<div class='bar mine'>내 아이템</div>") +
             ShopItem("#f4b400", U8(u8"점"), U8(u8"점프 입장권 아이템"), U8(u8"남은 기간 7일 · 사용 전"), U8(u8"사용"),
                      "use201", StatusLink("Status=_nowuse_&Itemcode=201&Itemno=77&mode=use&gamecode=30")) +
             U8(u8"<div class='foot'>사용한 아이템은 바로 적용됩니다.</div>") + "</body></html>");
    Route("/gameshop/client/Myitem/GameMyItemUse.asp", [](const Request& r) {
        // The two names differ in their capitals, and Query respects case. With itemno=77 and
        // ItemCode=201 the page moves after 200 ms to the status page with Itemcode=201&Itemno=77.
        // Plain keeps quotes out of the script these values are built into.
        const std::string no = Plain(Query(r.query, "itemno")), code = Plain(Query(r.query, "ItemCode"));
        return Reply{200, "text/html; charset=utf-8",
                     Head("use", kShopStyle) + U8(u8"<div class='bar mine'>아이템 사용</div><div class='item'>"
                                                  u8"<div class='name'><b>아이템을 사용하는 중입니다…</b></div></div>") +
                         "<script>setTimeout(function(){" +
                         StatusLink("Status=_useitem_&type=1&Itemcode=" + code + "&Itemno=" + no) +
                         "},200)</script></body></html>"};
    });
    Route("/shop/status", [](const Request& r) {
        // Compared but not written into the page, so it needs no filtering. A status other than
        // the two below, such as _nowuse_, gets the general text.
        const std::string status = Query(r.query, "Status");
        std::string text = U8(u8"처리되었습니다.");
        if (status == "_buyend_") text = U8(u8"구매가 완료되었습니다. 감사합니다!");
        if (status == "_useitem_") text = U8(u8"아이템 사용이 완료되었습니다.");
        return Reply{200, "text/html; charset=utf-8",
                     Head("status", kShopStyle) + U8(u8"<div class='bar shop'>아이템 샵</div>") +
                         "<div class='item'><div class='name'><b id='done'>" + text + "</b></div></div></body></html>"};
    });
    // The cash top-up (its own window or the shop's third tab); closing the page closes its window.
    Page("/shop/cash",
         Head("cash", std::string(kShopStyle) +
                          ".amounts{display:flex;flex-wrap:wrap;padding:10px}.amounts div{width:140px;height:60px;"
                          "margin:8px;border:2px solid #2a5fb0;border-radius:8px;text-align:center;line-height:60px;"
                          "font-size:16px;font-weight:bold;color:#2a5fb0}#close{background:#2a5fb0;position:absolute;"
                          "right:10px;bottom:40px}") +
             U8(u8"<div class='bar cash'>캐시 충전</div><div class='amounts'><div>1,000캐시</div><div>3,000캐시</div>"
                u8"<div>5,000캐시</div><div>10,000캐시</div><div>30,000캐시</div><div>50,000캐시</div></div>"
                u8"<button id='close' onclick='window.close()'>닫기</button>"
                u8"<div class='foot'>충전한 캐시는 아이템 샵에서 바로 쓸 수 있습니다.</div>") +
             "</body></html>");
}
