// The service's web pages on loopback: a small HTTP/1.0 server that serves the pages the client shows
// in its web views (the title banner, the web start page, the detailed profile, the item shop's tabs
// and its status pages, the cash top-up, the event pages), whose scripts navigate to the status texts
// the shop listens to. It accepts on a thread of its own and answers each connection on another, all
// at once. Every request is logged as "http <method> <path>[?query] sso=<yes|no>" (sso: the
// single-sign-on cookie came with it; its value is never logged). It only ever listens on a loopback
// address.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CWebPages {
public:
    struct Request {
        std::string method, path, query;
        std::map<std::string, std::string> cookies;
    };
    struct Reply {
        Reply(int s = 200, std::string t = "text/html; charset=utf-8", std::string b = {}, std::string l = {})
            : status(s), type(std::move(t)), body(std::move(b)), location(std::move(l))
        {
        }
        int status;
        std::string type;
        std::string body;
        std::string location;  // where a redirect (status 302) sends the browser
    };
    using Handler = std::function<Reply(const Request&)>;

    // Listens on the address (a loopback address only) and the port (0: any free one).
    explicit CWebPages(std::string address = "127.0.0.1", int port = 0);
    ~CWebPages();

    // False with a message on standard error when it cannot listen.
    bool Start();
    void Stop();
    int Port() const { return m_Port; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(const std::string& path) const;

    void Route(const std::string& path, Handler handler);
    void Page(const std::string& path, const std::string& html);
    // A path that redirects to the address (302 Found).
    void Redirect(const std::string& path, const std::string& to);
    // The service's pages (their addresses are those that ServiceUrl gives).
    void AddServicePages();
    // Where each log line goes besides the request list (the test server's log); called from the
    // connections' threads, one line at a time.
    void SetLog(std::function<void(const std::string&)> log) { m_LogLine = std::move(log); }

    // The requests so far, as logged, and how many.
    std::vector<std::string> Requests() const;
    int RequestCount() const;

    // The cookie the single-sign-on module sets for the service's pages, and the value a test gives
    // the client as its launcher's authentication cookie.
    static constexpr const char* kSsoCookie = "SSOValidate";
    void ExpectSsoValue(std::string value) { m_SsoValue = std::move(value); }

private:
    struct Connection {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void Serve();
    void Answer(int fd);

    std::string m_Address;
    int m_Port;
    int m_ListenFd = -1;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
    mutable std::mutex m_Lock;
    std::map<std::string, Handler> m_Routes;
    std::vector<std::string> m_Requests;
    std::function<void(const std::string&)> m_LogLine;
    std::string m_SsoValue;
};

// The pages the test server runs, for its scenarios: the address of a page of the service there
// ("http://127.0.0.1:<port>/path"; without pages running, the loopback address with no port).
void SetServicePages(const CWebPages* pages);
std::string ServiceUrl(const std::string& path);
