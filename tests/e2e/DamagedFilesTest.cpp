// The room's way out whatever its pictures say: the client run from a copy of the run folder whose
// bitmaps are damaged (the exit's picture a valid 1 x 1 bitmap; every bitmap's header saying 1 x 1;
// every bitmap's bytes swapped in pairs) goes into a room, finds its exit button shown where the
// room's template puts it, leaves by it, and quits from the lobby.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Platform.h"
#include "platform/gdi/BmpFile.h"
#include "tests/e2e/VisitFixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kWaitLobby = Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]");
const std::string kWaitRoom = Utf8(u8"wait-caption [7번방]");
// The room's exit button, inside its template's rectangle (690, 324)-(732, 368), and the face it
// shows there without its picture: the window system's plain button, lit along the top and dark
// along the bottom.
constexpr const char* kClickExit = "click 710 346";
constexpr const char* kWaitExitFace[] = {"wait-pixel 710 324 FFFFFF 8", "wait-pixel 710 367 404040 8"};

std::string ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes; }

bool IsBitmap(const fs::path& p)
{
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".bmp";
}

// A valid bitmap file of one pixel.
std::string OnePixelBitmap()
{
    HBITMAP dot = CreateBitmap(1, 1, 1, 32, nullptr);
    const std::vector<uint8_t> bytes = platform::gdi::EncodeBmp24(dot);
    DeleteObject(dot);
    return std::string(bytes.begin(), bytes.end());
}

struct Damage {
    const char* name;
    // Changes a copied bitmap's bytes (relative path, bytes); false leaves it alone.
    bool (*change)(const fs::path& relative, std::string& bytes);
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

const Damage kDamages[] = {
    {"exit_picture_1x1",
     [](const fs::path& relative, std::string& bytes) {
         if (relative != fs::path("image/res/220.bmp")) return false;
         bytes = OnePixelBitmap();
         return true;
     }},
    // Every header says its picture is 1 x 1, which the file's pixels more than make.
    {"every_header",
     [](const fs::path&, std::string& bytes) {
         if (bytes.size() < 54) return false;
         for (size_t at : {18, 22}) bytes.replace(at, 4, std::string("\x01\0\0\0", 4));
         return true;
     }},
    {"every_byte_swapped",
     [](const fs::path&, std::string& bytes) {
         for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
         return true;
     }},
};

class DamagedPictures : public VisitTest, public ::testing::WithParamInterface<Damage> {
protected:
    // The run folder copied into the test's own folder (the program linked, not copied, where it can
    // be), its bitmaps damaged there; the shared run folder is never changed. How many were damaged.
    int CopyRunFolderDamaged(const Damage& damage)
    {
        const fs::path from(LUMO_RUN_DIR), to = fs::path(m_dir.Path()) / "run";
        int damaged = 0;
        for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path relative = fs::relative(it->path(), from);
            const fs::path target = to / relative;
            if (it->is_directory()) {
                // What the visit writes (options, reports) and the other programs stay out of the copy.
                if (relative == "config") it.disable_recursion_pending();
                else fs::create_directories(target);
                continue;
            }
            const std::string name = relative.string();
            if (name.rfind("lumo-", 0) == 0 || name.rfind("lumo_", 0) == 0 || name == "Exception.RPT") continue;
            fs::create_directories(target.parent_path());
            if (name == "lumo") {
                std::error_code ec;
                fs::create_hard_link(it->path(), target, ec);
                if (ec) fs::copy_file(it->path(), target);
                continue;
            }
            std::string bytes = ReadBytes(it->path());
            if (IsBitmap(relative) && damage.change(relative, bytes)) ++damaged;
            WriteBytes(target, bytes);
            fs::permissions(target, fs::status(it->path()).permissions());
        }
        m_runDir = to.string();
        return damaged;
    }
};

TEST_P(DamagedPictures, TheRoomIsLeftByItsExitAndTheProgramQuits)
{
    const Damage& d = GetParam();
    ASSERT_GT(CopyRunFolderDamaged(d), 0) << "no bitmap to damage";
    const std::string shots = std::string(LUMO_RUN_DIR) + "/../snapshots/e2e_damaged_" + d.name;
    const std::vector<std::string> script = {kWaitLobby,
                                             kWaitRoom,
                                             kWaitExitFace[0],
                                             kWaitExitFace[1],
                                             "sleep 800",
                                             "snapshot " + shots + "_room.png",
                                             kClickExit,
                                             kWaitLobby,
                                             "sleep 500",
                                             "snapshot " + shots + "_lobby.png",
                                             kClickLogout};
    Visit v = Run("room-chat", script);
    ExpectEndedByItself(v);
    if (v.client.exitCode != 0) ADD_FAILURE() << ReadBytes(fs::path(m_runDir) / "Exception.RPT");
    EXPECT_GE(v.IndexOf("leave room=7"), 0) << "the room's exit did not ask to leave\n" << v.client.output;
    EXPECT_LT(v.IndexOf("leave room=7"), v.IndexOf("lists again")) << "not back in the lobby";
    EXPECT_LT(v.IndexOf("lists again"), v.IndexOf("logout")) << "the lobby's exit did not quit";
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, DamagedPictures, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
