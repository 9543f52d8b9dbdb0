#include "platform/windows/FrontRequests.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/base/WaitSources.h"
#include "platform/present/Presenter.h"
#include "platform/system/NamedMutex.h"
#include "platform/windows/Window.h"
#include "platform/windows/Wnd.h"

namespace platform {
namespace {

// The socket's address for the name in the user's own folder; false when there is none.
bool AddressOf(const char* name, sockaddr_un& address)
{
    if (!name || !*name) return false;
    const std::string folder = PrivateNamedObjectFolder();
    if (folder.empty()) return false;
    const std::string path = folder + "/" + NamedObjectFileName(name, ".front");
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    return true;
}

// What the request asks for; whether there was a main window to bring.
bool BringMainWindowToFront()
{
    CWnd* main = AfxGetMainWnd();
    const HWND window = main ? main->m_hWnd : nullptr;
    if (!window || !::IsWindow(window)) return false;
    // The system's window first (a minimised one is restored with the windows it shows), then the
    // program's own.
    if (Presenter* presenter = ActivePresenter()) presenter->BringToFront();
    if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
    // A disabled main window waits for a box of its own, which keeps the input.
    if (::IsWindowEnabled(window)) ::SetForegroundWindow(window);
    return true;
}

class FrontAnswerer final : public WaitSource {
public:
    FrontAnswerer(int fd, std::string path) : m_Fd(fd), m_Path(std::move(path)) { AddWaitSource(this); }
    ~FrontAnswerer() override
    {
        RemoveWaitSource(this);
        ::close(m_Fd);
        ::unlink(m_Path.c_str());
    }
    FrontAnswerer(const FrontAnswerer&) = delete;
    FrontAnswerer& operator=(const FrontAnswerer&) = delete;

    void Collect(std::vector<pollfd>& fds) override { fds.push_back({m_Fd, POLLIN, 0}); }
    void Dispatch(const pollfd* fds, std::size_t count) override
    {
        if (count < 1 || !(fds[0].revents & POLLIN)) return;
        const int asker = ::accept4(m_Fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (asker < 0) return;
        const char answer = BringMainWindowToFront() ? '1' : '0';
        (void)::send(asker, &answer, 1, MSG_NOSIGNAL);
        ::close(asker);
    }

private:
    int m_Fd;
    std::string m_Path;
};

std::unique_ptr<FrontAnswerer> g_answerer;

}  // namespace

bool AnswerFrontRequests(const char* name)
{
    StopAnsweringFrontRequests();
    sockaddr_un address;
    if (!AddressOf(name, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A socket left by a copy that ended without taking it away answers nobody: it goes.
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return false;
    }
    g_answerer = std::make_unique<FrontAnswerer>(fd, address.sun_path);
    return true;
}

void StopAnsweringFrontRequests() { g_answerer.reset(); }

bool AskToComeToFront(const char* name, int timeoutMs)
{
    sockaddr_un address;
    if (!AddressOf(name, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool brought = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        pollfd p{fd, POLLIN, 0};
        char answer = 0;
        int rc;
        while ((rc = ::poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
        }
        brought = rc > 0 && ::recv(fd, &answer, 1, 0) == 1 && answer == '1';
    }
    ::close(fd);
    return brought;
}

}  // namespace platform
