// The main window's dispatcher as the program runs it: the real main window, headless, with the
// program's own hosts, fed whole framed messages of every type with any body, on the master's, the
// game server's or another connection, in every phase. A message that parses is handled; nothing may
// crash, leak or hang. Boxes are answered as a headless run answers them.
//
// Input: a run of messages, each: two bytes of type index, one control byte (bits 0-2 the phase,
// bits 3-4 the connection, bits 5-7 the time to let pass after it, in steps of 700 ms), two bytes of
// body length, then the body (cut to what is left of the input).
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "controls/KVMsgDlg.h"
#include "core/ClientApp.h"
#include "core/ClientDlg.h"
#include "core/Globals.h"
#include "core/SockCmnd.h"
#include "core/SockMan.h"
#include "fuzz/FuzzMessage.h"
#include "net/PacketFramer.h"
#include "net/PacketTypes.h"
#include "platform/Platform.h"
#include "platform/sockets/AsyncSocket.h"

namespace {

constexpr size_t kTypes = sizeof(kPacketTypes) / sizeof(kPacketTypes[0]);
constexpr int kMaxMessages = 48;

int AnswerBox(const platform::MessageBoxRequest& box)
{
    switch (box.type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
    }
}

void AnswerDialog(CDialog& dlg)
{
    if (dynamic_cast<CKVMsgDlg*>(&dlg))
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
    else
        dlg.EndDialog(IDCANCEL);
}

// A master that takes the connection and never speaks: the fuzzed messages speak for it.
int ListenOnLoopback()
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        std::abort();
    return ntohs(a.sin_port);
}

void Settle()
{
    platform::RunUntilIdle();
    platform::ClearQuit();
}

CClientDlg& Program()
{
    static CClientDlg* dlg = [] {
        platform::InitForTests();  // the virtual clock, headless, and loopback connections only
        platform::SetMessageBoxHook(AnswerBox);
        platform::SetModalDialogHook(AnswerDialog);
        if (::chdir(LUMO_RUN_DIR) != 0) {
            // The generated files may be missing: the main window names each and goes on.
        }
        g_App.AppName();
        g_ServIP = "127.0.0.1";
        g_ServPort = ListenOnLoopback();
        g_AuthCookie = "fuzz-auth";
        g_DataCookie = "fuzz-data";
        g_CpCookie = "fuzz-cp";
        auto* d = new CClientDlg;  // lives for the run, as the program's main window does
        g_App.m_pMainWnd = d;
        if (!d->Create(CClientDlg::IDD, nullptr)) std::abort();
        Settle();
        return d;
    }();
    return *dlg;
}

int SlotFor(int which)
{
    switch (which) {
    case 0: return g_MasterSock >= 0 ? g_MasterSock : 0;
    case 1:
    case 3: return g_GameSock >= 0 ? g_GameSock : 1;
    default: return CSockMan::kSlots - 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CClientDlg& dlg = Program();
    // Each input starts from a window that has not been told to end.
    dlg.m_ExitNow = 0;
    dlg.m_Closing = 0;
    size_t at = 0;
    for (int n = 0; n < kMaxMessages && size - at >= 5; ++n) {
        const int type = kPacketTypes[(data[at] | (data[at + 1] << 8)) % kTypes];
        const uint8_t control = data[at + 2];
        size_t body = static_cast<size_t>(data[at + 3] | (data[at + 4] << 8));
        at += 5;
        if (body > size - at) body = size - at;

        const std::vector<BYTE> m = fuzzing::ScrambledMessage(type, static_cast<DWORD>(n + 1), data + at, body);
        at += body;

        // Cut out of a stream as the socket layer cuts it, then handed over as it hands it over.
        CPacketFramer framer;
        framer.Feed(m.data(), static_cast<int>(m.size()));
        FramedMessage framed;
        if (!framer.Next(framed)) std::abort();
        g_ClientState = static_cast<ClientState>(control % 5);
        ServerPacketMsg msg{SlotFor((control >> 3) & 3), framed.type, framed.length(), framed.bytes.data()};
        ::SendMessage(dlg.m_hWnd, WM_SERVER_PACKET, reinterpret_cast<WPARAM>(&msg), 0);
        Settle();
        if (const int steps = control >> 5) {
            platform::AdvanceClock(static_cast<int64_t>(steps) * 700);
            platform::ClearQuit();
        }
    }
    return 0;
}
