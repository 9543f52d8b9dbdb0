// The avatar bridge: the Common folder from the registry, loading the real stand-in module (and its
// double without an export) with every failure and its boxes, and CAvatarResource drawing the
// generated characters into 16-bit pages, with a snapshot of them on the panels the client has.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "media/Page.h"
#include "modules/FigureView/FigureParts.h"
#include "platform/Platform.h"
#include "platform/present/Screen.h"
#include "platform/system/Registry.h"
#include "service/AvatarResource.h"
#include "service/FigureViewBridge.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/BoxRecorder.h"
#include "tests/support/ScratchFolder.h"

namespace {

const std::string kRun = LUMO_RUN_DIR;
const std::string kCommon = kRun + "/Common";
const std::string kNoInitModule = kRun + "/../testmodules/FigureViewNoInit/FigureView.dll";
constexpr WORD kWhite555 = 0x7FFF;

class FigureViewBridge : public ::testing::Test {
protected:
    void SetUp() override { FreeFigureView(); }
    void TearDown() override
    {
        FreeFigureView();
        SetForcedCommonFolder(nullptr);
        SetFigureViewSiteName("");
        platform::SetRegistryFile(nullptr);
    }
    // A registry file whose Kelvane key holds the given lines.
    void Registry(const std::string& values)
    {
        const std::string file =
            m_Scratch.Write("Registry.reg", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane]\r\n" + values);
        platform::SetRegistryFile(file.c_str());
    }
    static std::string Quoted(const std::string& path) { return "\"" + path + "\""; }
    void RegistryAtRun() { Registry("\"DefaultPath\"=" + Quoted(kRun) + "\r\n"); }

    ScratchFolder m_Scratch;
};

TEST_F(FigureViewBridge, TheCommonFolderComesFromTheInstallFolder)
{
    struct Case {
        const char* what;
        std::string registry;  // the key's values; none: no key at all
        bool key;
        int length;
        int result;
        std::string folder;
    } cases[] = {
        {"DefaultPath", "\"DefaultPath\"=\"/opt/kv\"\r\n", true, 512, 1, "/opt/kv\\Common"},
        {"exactly fits", "\"DefaultPath\"=\"/opt/kv\"\r\n", true, 15, 1, "/opt/kv\\Common"},
        {"one byte short of its terminator", "\"DefaultPath\"=\"/opt/kv\"\r\n", true, 14, 0, ""},
        {"a 9-byte buffer", "\"DefaultPath\"=\"/o\"\r\n", true, 9, 0, ""},
        {"no value", "\"Other\"=\"/opt/kv\"\r\n", true, 512, 0, ""},
        {"a number instead of a text", "\"DefaultPath\"=dword:00000001\r\n", true, 512, 0, ""},
        {"no key", "", false, 512, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.key) Registry(c.registry);
        else platform::SetRegistryFile((m_Scratch / "none.reg").c_str());
        std::vector<char> buffer(static_cast<size_t>(c.length) + 8, 'X');
        EXPECT_EQ(GetCommonFolder(buffer.data(), c.length), c.result);
        if (c.result) {
            EXPECT_EQ(std::string(buffer.data()), c.folder);
            EXPECT_EQ(buffer[static_cast<size_t>(c.length) - 1], '\0');  // zero-filled
        } else {
            EXPECT_EQ(buffer[0], 'X');  // untouched
        }
    }
    EXPECT_EQ(GetCommonFolder(nullptr, 512), 0);
}

TEST_F(FigureViewBridge, TheSiteNameAndAForcedFolderChooseTheFolder)
{
    Registry("\"DefaultPath\"=\"/d\"\r\n\"OrvoGamePath\"=\"/orvo\"\r\n\"TellicaGamePath\"=\"/tel\"\r\n");
    char buffer[64];
    SetFigureViewSiteName("ORVO");
    ASSERT_EQ(GetCommonFolder(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "/orvo\\Common");
    SetFigureViewSiteName("tellica");
    ASSERT_EQ(GetCommonFolder(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "/tel\\Common");
    SetFigureViewSiteName("other");
    ASSERT_EQ(GetCommonFolder(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "/d\\Common");
    SetForcedCommonFolder("/forced");
    ASSERT_EQ(GetCommonFolder(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "/forced");
}

TEST_F(FigureViewBridge, EachFailureShowsItsBoxesAndLeavesItsCode)
{
    testsupport::BoxRecorder boxes;
    const std::string noRegistry = "아바타 모듈을 초기화할 수 없습니다.\n(레지스트리 값을 찾을 수 없습니다.)";
    const std::string cannotLoad =
        "피겨뷰 DLL모듈을 로드할 수 없습니다.\n파일이 삭제되었거나 손상된 경우입니다.\n홈페이지에서 다운로드 받아서 직접 설치하시기 바랍니다.";
    const std::string initFailed = "아바타 모듈을 초기화할 수 없습니다.\n(아바타 모듈 초기화 실패)";

    platform::SetRegistryFile((m_Scratch / "none.reg").c_str());
    EXPECT_EQ(LoadFigureView(), 0);
    EXPECT_EQ(GetFigureViewLastError(), FIGUREVIEW_NO_COMMON_FOLDER);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, noRegistry);
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    EXPECT_EQ(boxes.boxes[0].owner, nullptr);
    EXPECT_EQ(boxes.boxes[0].type & MB_ICONMASK, MB_ICONERROR);

    // An install folder without the module: exactly the two load boxes, in order.
    boxes.boxes.clear();
    Registry("\"DefaultPath\"=" + Quoted(m_Scratch.Path()) + "\r\n");
    EXPECT_EQ(LoadFigureView(), 0);
    EXPECT_EQ(GetFigureViewLastError(), FIGUREVIEW_NOT_LOADED);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, cannotLoad);
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    EXPECT_EQ(boxes.boxes[1].text, m_Scratch.Path() + "\\Common\\FigureView.dll");
    EXPECT_EQ(boxes.boxes[1].caption, "DLL 로드 실패");

    // A module without its initialisation.
    boxes.boxes.clear();
    EXPECT_EQ(InitFigureViewModule(kCommon.c_str(), kNoInitModule.c_str()), 0);
    EXPECT_EQ(GetFigureViewLastError(), FIGUREVIEW_NO_INIT);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, initFailed);
    FreeFigureView();

    // A module that refuses a folder without its parts stays loaded: the next try initialises it
    // without loading it again (the path given then is not even looked at).
    boxes.boxes.clear();
    EXPECT_EQ(InitFigureViewModule(m_Scratch.Path().c_str(), (kCommon + "/FigureView.dll").c_str()), 0);
    EXPECT_EQ(GetFigureViewLastError(), FIGUREVIEW_INIT_REFUSED);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, initFailed);
    EXPECT_EQ(InitFigureViewModule(kCommon.c_str(), "/nowhere/FigureView.dll"), 1);
    EXPECT_EQ(GetFigureViewLastError(), FIGUREVIEW_OK);
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(FigureViewBridge, TheModuleLoadsOnceFromTheRunFolder)
{
    testsupport::BoxRecorder boxes;
    RegistryAtRun();
    EXPECT_EQ(LoadFigureView(), 1);
    EXPECT_EQ(IsFigureViewInitialised(), 1);
    // Once initialised, nothing is looked up again.
    platform::SetRegistryFile((m_Scratch / "none.reg").c_str());
    EXPECT_EQ(LoadFigureView(), 1);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_STREQ(figureview::GetAvatarStatusString(), "ready");
    // Exports the module does not have do nothing.
    EXPECT_EQ(figureview::SetSmallAvatar(1, 1), 0);
    EXPECT_EQ(figureview::DrawAvatarToDC(0, 0, 1, 0, 0), 0);
}

// A 16-bit page filled with one colour.
struct Page {
    Page(int w, int h, WORD fill = kWhite555)
    {
        page.Create(w, h, 16);
        page.FillRect(0, 0, w - 1, h - 1, fill);
    }
    WORD At(int x, int y) const { return page.Pixels()[y * page.m_PitchPixels + x]; }
    std::vector<WORD> All() const { return std::vector<WORD>(page.Pixels(), page.Pixels() + page.m_Height * page.m_PitchPixels); }
    int Draw(CAvatarResource& a, int x, int y) { return a.DrawAvatarToMemory(x, y, page.m_Width, page.m_Height, page.m_Bits, page.m_Pitch, 0, FIGUREVIEW_FORMAT_555); }
    int Changed(WORD fill = kWhite555) const
    {
        int n = 0;
        for (int y = 0; y < page.m_Height; ++y)
            for (int x = 0; x < page.m_Width; ++x) n += At(x, y) != fill;
        return n;
    }
    xPage page;
};

std::vector<uint8_t> Descriptor(int character)
{
    std::vector<uint8_t> d(figure::kDescriptorSize, 0);
    std::memcpy(d.data(), figure::kCharacters[character], 6);
    return d;
}

TEST_F(FigureViewBridge, WithoutTheModuleAvatarsDrawNothingAndNothingFails)
{
    CAvatarResource avatar;
    const auto d = Descriptor(1);
    EXPECT_EQ(avatar.Create(64, 60, d.data()), 0);
    avatar.SetAvatar(d.data());
    avatar.SetAvatarSize(64, 60);
    avatar.SetAvatarAnimationTime(5);
    EXPECT_EQ(avatar.m_Handle, 0);
    Page p(80, 120);
    EXPECT_EQ(p.Draw(avatar, 0, 0), 0);
    EXPECT_EQ(p.Changed(), 0);
    avatar.Destroy();
}

class AvatarDrawing : public FigureViewBridge {
protected:
    void SetUp() override
    {
        FigureViewBridge::SetUp();
        RegistryAtRun();
        ASSERT_EQ(LoadFigureView(), 1);
    }
};

TEST_F(AvatarDrawing, AnAvatarIsMadeOnFirstUseAndGivenBack)
{
    CAvatarResource avatar;
    EXPECT_EQ(avatar.m_Handle, 0);
    avatar.SetAvatarSize(10, 10);  // nothing without a resource
    EXPECT_EQ(avatar.m_Handle, 0);
    const auto d = Descriptor(0);
    avatar.SetAvatar(d.data());
    const int handle = avatar.m_Handle;
    EXPECT_GT(handle, 0);
    avatar.SetAvatar(d.data());
    EXPECT_EQ(avatar.m_Handle, handle);
    Page p(80, 120);
    EXPECT_EQ(p.Draw(avatar, 0, 0), 1);
    EXPECT_GT(p.Changed(), 2000);
    // Only descriptors 0 and 1 exist, and only the 5-5-5 format is drawn.
    EXPECT_EQ(avatar.DrawAvatarToMemory(0, 0, 80, 120, p.page.m_Bits, p.page.m_Pitch, 2, FIGUREVIEW_FORMAT_555), 0);
    EXPECT_EQ(avatar.DrawAvatarToMemory(0, 0, 80, 120, p.page.m_Bits, p.page.m_Pitch, 0, 0x235), 0);
    avatar.Destroy();
    EXPECT_EQ(avatar.m_Handle, 0);
    EXPECT_EQ(figureview::SetAvatarOffset(handle, 0, 0), 0);  // the module has let it go
    Page q(80, 120);
    EXPECT_EQ(q.Draw(avatar, 0, 0), 0);
    EXPECT_EQ(q.Changed(), 0);
}

TEST_F(AvatarDrawing, TheDrawStaysInsideItsBoxAndThePicture)
{
    CAvatarResource avatar;
    const auto d = Descriptor(1);
    ASSERT_EQ(avatar.Create(0, 0, d.data()), 1);
    // Drawn half outside a small picture: only its pixels inside change, nothing beyond them.
    std::vector<WORD> buffer(40 * 50 + 40, 0x1234);
    EXPECT_EQ(avatar.DrawAvatarToMemory(-30, -40, 40, 50, buffer.data(), 80, 0, FIGUREVIEW_FORMAT_555), 1);
    int changed = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 40; ++x) changed += buffer[static_cast<size_t>(y * 40 + x)] != 0x1234;
    EXPECT_GT(changed, 100);
    for (size_t i = 40 * 50; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0x1234);
    // The box given by the size, showing the figure from the offset: nothing beyond (2 + 64, 3 + 60).
    avatar.SetAvatarSize(64, 60);
    avatar.SetAvatarOffset(4, 0);
    Page p(99, 190);
    EXPECT_EQ(p.Draw(avatar, 2, 3), 1);
    for (int y = 0; y < 190; ++y)
        for (int x = 0; x < 99; ++x)
            if (x < 2 || y < 3 || x >= 66 || y >= 63) {
                ASSERT_EQ(p.At(x, y), kWhite555) << x << "," << y;
            }
    EXPECT_GT(p.Changed(), 1000);
}

TEST_F(AvatarDrawing, EveryCharacterLooksDifferentAndBlinksNowAndThen)
{
    std::set<std::vector<WORD>> pictures;
    for (int c = 0; c < figure::kCharacterCount; ++c) {
        CAvatarResource avatar;
        const auto d = Descriptor(c);
        avatar.SetAvatar(d.data());
        avatar.SetAvatarAnimationTime(0);
        Page p(72, 120);
        ASSERT_EQ(p.Draw(avatar, 0, 0), 1);
        pictures.insert(p.All());
    }
    EXPECT_EQ(pictures.size(), static_cast<size_t>(figure::kCharacterCount));

    // Over 37 draws the eyes close for two.
    CAvatarResource avatar;
    const auto d = Descriptor(0);
    avatar.SetAvatar(d.data());
    avatar.SetAvatarAnimationTime(0);
    std::set<std::vector<WORD>> frames;
    int open = 0;
    std::vector<WORD> first;
    for (int i = 0; i < 37; ++i) {
        Page p(72, 120);
        p.Draw(avatar, 0, 0);
        const std::vector<WORD> px = p.All();
        if (i == 0) first = px;
        open += px == first;
        frames.insert(px);
    }
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_EQ(open, 35);
    // An all-zero block, or numbers beyond the parts, still make a figure.
    std::vector<uint8_t> odd(figure::kDescriptorSize, 200);
    avatar.SetAvatar(odd.data());
    Page p(72, 120);
    EXPECT_EQ(p.Draw(avatar, 0, 0), 1);
    EXPECT_GT(p.Changed(), 2000);
}

// A holder that draws two avatars a drawing, one place after the other (the user list's two
// players): the screen painted whole draws at each place the step drawn there last, and the animation
// goes on afterwards from where the drawings left it.
TEST_F(AvatarDrawing, TheScreenPaintedWholeDrawsAtEachPlaceTheStepDrawnThereLast)
{
    const auto d = Descriptor(0);
    auto both = [](CAvatarResource& avatar, Page& p) {
        p.page.FillRect(0, 0, p.page.m_Width - 1, p.page.m_Height - 1, kWhite555);
        p.Draw(avatar, 0, 0);
        p.Draw(avatar, 0, 120);
        return p.All();
    };
    CAvatarResource avatar;
    avatar.SetAvatar(d.data());
    // Steps 34 and 35 of the 37: the last with the eyes open, the first with them shut.
    avatar.SetAvatarAnimationTime(34);
    Page page(72, 240);
    const std::vector<WORD> drawn = both(avatar, page);
    std::vector<WORD> whole;
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(0, 0, 10, 10));
    wnd.onMessage = [&](UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m != WM_PAINT) return -12345;
        CPaintDC dc(&wnd);
        if (platform::PaintingScreenWhole()) whole = both(avatar, page);
        return 0;
    };
    platform::PaintScreenWhole();
    EXPECT_EQ(whole, drawn);

    CAvatarResource fresh;
    fresh.SetAvatar(d.data());
    fresh.SetAvatarAnimationTime(36);
    Page expected(72, 240);
    EXPECT_EQ(both(avatar, page), both(fresh, expected)) << "the whole paint moved the animation";
    wnd.DestroyWindow();
}

TEST_F(AvatarDrawing, AFigureBlendsOverTheGroundItIsDrawnOnNow)
{
    // One avatar drawn again and again over grounds that change, here and there or all over, comes
    // out as an avatar drawn once over the same ground.
    const WORD grounds[] = {kWhite555, 0x2A4B, 0x2A4B, 0x0000, 0x7C1F, kWhite555};
    for (int c = 0; c < figure::kCharacterCount; ++c) {
        const auto d = Descriptor(c);
        CAvatarResource shown;
        shown.SetAvatar(d.data());
        shown.SetAvatarAnimationTime(0);
        for (size_t i = 0; i < std::size(grounds); ++i) {
            Page seen(72, 120, grounds[i]), once(72, 120, grounds[i]);
            // Every other draw, stripes of another colour over part of the ground.
            if (i % 2)
                for (int y = 10; y < 120; y += 7) {
                    seen.page.FillRect(0, y, 71, y + 2, static_cast<WORD>(grounds[i] ^ 0x1CE7));
                    once.page.FillRect(0, y, 71, y + 2, static_cast<WORD>(grounds[i] ^ 0x1CE7));
                }
            ASSERT_EQ(seen.Draw(shown, 0, 0), 1);
            CAvatarResource fresh;
            fresh.SetAvatar(d.data());
            fresh.SetAvatarAnimationTime(static_cast<int>(i));
            ASSERT_EQ(once.Draw(fresh, 0, 0), 1);
            EXPECT_TRUE(seen.All() == once.All()) << "character " << c << ", draw " << i;
        }
        // The figure's soft edges show the ground through them: over black and over white they differ.
        Page black(72, 120, 0x0000), white(72, 120, kWhite555);
        CAvatarResource one, other;
        one.SetAvatar(d.data());
        other.SetAvatar(d.data());
        ASSERT_EQ(black.Draw(one, 0, 0), 1);
        ASSERT_EQ(white.Draw(other, 0, 0), 1);
        int soft = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 72; ++x)
                soft += black.At(x, y) != 0 && white.At(x, y) != kWhite555 && black.At(x, y) != white.At(x, y);
        EXPECT_GT(soft, 100) << "character " << c;
    }
}

// Every generated character as the client shows it: on the lobby's own panel (80 x 120, white), on
// the game room's panel (99 x 190, the avatar at (13, 3) over a wooden ground) and as the user
// list's room-detail bust (64 x 60 from (4, 0)). Written to build/<preset>/snapshots/avatars.png.
TEST_F(AvatarDrawing, SnapshotOfTheCharactersOnTheirPanels)
{
    const int n = figure::kCharacterCount;
    const int cellW = 80 + 99 + 64 + 24, cellH = 190 + 8;
    GdiBitmap sheet;
    ASSERT_TRUE(sheet.Alloc(cellW * 2 + 8, cellH * ((n + 1) / 2) + 8, 32));
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) sheet.SetXrgb(x, y, 0x3A2816);
    auto paste = [&](const Page& p, int ox, int oy) {
        for (int y = 0; y < p.page.m_Height; ++y)
            for (int x = 0; x < p.page.m_Width; ++x) {
                const WORD c = p.At(x, y);
                auto e = [](int v) { return static_cast<uint32_t>((v << 3) | (v >> 2)); };
                sheet.SetXrgb(ox + x, oy + y, (e((c >> 10) & 31) << 16) | (e((c >> 5) & 31) << 8) | e(c & 31));
            }
    };
    const WORD wood = static_cast<WORD>(((214 >> 3) << 10) | ((168 >> 3) << 5) | (98 >> 3));
    const WORD paper = static_cast<WORD>(((237 >> 3) << 10) | ((242 >> 3) << 5) | (245 >> 3));
    for (int c = 0; c < n; ++c) {
        const int ox = 8 + (c % 2) * cellW, oy = 8 + (c / 2) * cellH;
        const auto d = Descriptor(c);
        CAvatarResource avatar;
        avatar.SetAvatar(d.data());
        avatar.SetAvatarAnimationTime(0);
        Page lobby(80, 120);
        ASSERT_EQ(lobby.Draw(avatar, 0, 0), 1);
        paste(lobby, ox, oy);
        avatar.SetAvatarAnimationTime(0);
        Page room(99, 190, wood);
        ASSERT_EQ(room.Draw(avatar, 13, 3), 1);
        paste(room, ox + 88, oy);
        avatar.SetAvatarSize(64, 60);
        avatar.SetAvatarOffset(4, 0);
        avatar.SetAvatarAnimationTime(0);
        Page bust(64, 60, paper);
        ASSERT_EQ(bust.Draw(avatar, 0, 0), 1);
        paste(bust, ox + 195, oy);
    }
    const std::string dir = kRun + "/../snapshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(platform::SaveBitmapPng(sheet, dir + "/avatars.png"));
}

}  // namespace
