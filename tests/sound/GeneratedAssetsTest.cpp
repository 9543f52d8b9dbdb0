// The wave files that tools/assets wrote into the run folder: all there, all accepted by the wave
// reader and the device, short and distinct; and the sound table finds every one.
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

#include "media/Sound.h"
#include "media/WaveFile.h"
#include "tests/sound/SoundFixtures.h"

using namespace soundtest;

namespace {

// Reads each manifest line up to any '#' and keeps its first word as a path when the second is
// "wave". Blank and comment lines yield no words and are skipped. A manifest that cannot be opened
// gives an empty list, which the count check in the test catches.
std::vector<std::string> ManifestWaves()
{
    std::ifstream in(std::string(LUMO_SOURCE_DIR) + "/resources/assets.manifest");
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::stringstream words(line);
        std::string path, kind;
        if (words >> path >> kind && kind == "wave") out.push_back(path);
    }
    return out;
}

int CommonFolderOfTheRun(char* buffer, int size)
{
    std::string folder = std::string(LUMO_RUN_DIR) + "/Common";
    // A folder as long as the buffer is refused too, since the terminator needs a byte; the memset
    // below supplies it.
    if (size <= 9 || folder.size() >= static_cast<size_t>(size)) return 0;
    std::memset(buffer, 0, static_cast<size_t>(size));
    std::memcpy(buffer, folder.data(), folder.size());
    return 1;
}

}  // namespace

TEST_F(SoundTest, EveryGeneratedWaveIsAShortDistinctPcmEffect)
{
    auto waves = ManifestWaves();
    ASSERT_EQ(waves.size(), 21u);
    // The slot loads at the end of the loop create device buffers, so the device must exist first.
    ASSERT_EQ(xSound::InitDevice(nullptr), DS_OK);
    std::set<std::string> contents;
    for (const std::string& rel : waves) {
        std::string path = std::string(LUMO_RUN_DIR) + "/" + rel;
        xWaveFile w;
        ASSERT_EQ(w.Open(path.c_str()), 1) << rel;
        EXPECT_EQ(w.m_Format->wFormatTag, WAVE_FORMAT_PCM) << rel;
        EXPECT_GE(w.GetDuration(), 15u) << rel;
        EXPECT_LE(w.GetDuration(), 1600u) << rel;
        EXPECT_TRUE(w.HoldsWholeData()) << rel;
        std::vector<BYTE> data(w.GetDataSize());
        ASSERT_EQ(w.Read(data.data(), w.GetDataSize()), w.GetDataSize()) << rel;
        // Audible, not clipped: the generator aims every peak below full scale.
        int peak = 0;
        if (w.m_Format->wBitsPerSample == 16) {
            // Samples are stored low byte first; the cast restores the sign, so bytes 00 80 become
            // -32768.
            for (size_t i = 0; i + 1 < data.size(); i += 2)
                peak = std::max(peak, std::abs(static_cast<int16_t>(data[i] | (data[i + 1] << 8))));
            EXPECT_GT(peak, 6000) << rel;
            EXPECT_LT(peak, 32000) << rel;
        } else {
            // 8-bit PCM is unsigned with silence at 128, so the peak is the distance from there.
            for (BYTE b : data) peak = std::max(peak, std::abs(b - 128));
            EXPECT_GT(peak, 30) << rel;
            EXPECT_LT(peak, 127) << rel;
        }
        // Insertion fails if an earlier file had the same sample bytes.
        EXPECT_TRUE(contents.insert(std::string(data.begin(), data.end())).second) << rel << " sounds like another";
        xSoundBuffer slot;
        EXPECT_EQ(slot.Load(path.c_str(), 2), DS_OK) << rel;
    }
}

TEST_F(SoundTest, TheSoundTableLoadsEveryEffectOfTheRunFolder)
{
    ScopedCurrentDir cwd(LUMO_RUN_DIR);
    SetSoundCommonFolderSource(&CommonFolderOfTheRun);
    auto sound = std::make_unique<CSound>();
    EXPECT_EQ(sound->Init(nullptr), 1);
    // Slots 0 to 21 without slot 12, which must stay empty, make 21 effects, as many as the
    // manifest lists.
    for (int i = 0; i <= 21; ++i)
        EXPECT_EQ(sound->m_Slots[i].m_Buffers != nullptr, i != 12) << i << " " << sound->m_Files[i];
    // The table is destroyed before the folder source is cleared, because the source is shared
    // state that would otherwise carry over into later tests.
    sound.reset();
    SetSoundCommonFolderSource(nullptr);
}
