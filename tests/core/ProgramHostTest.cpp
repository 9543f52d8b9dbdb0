// The program's own host of the main window reaches the service bridges: the shared folder from the
// registry, the bad-word filter and the avatar module from that folder.
#include <gtest/gtest.h>

#include <string>

#include "core/ClientDlgHost.h"
#include "platform/Platform.h"
#include "platform/system/Registry.h"
#include "service/FigureViewBridge.h"
#include "service/WordSieveLoader.h"
#include "tests/support/BoxRecorder.h"
#include "tests/support/ScratchFolder.h"

namespace {

TEST(ProgramHost, TheSharedFolderTheFilterAndTheAvatarsComeFromTheInstallFolder)
{
    ScratchFolder scratch;
    testsupport::BoxRecorder boxes;
    IClientDlgHost& host = ClientDlgHost();

    // An install folder without the modules: the filter cannot start and the avatars are not there.
    const std::string empty = scratch.Write("empty.reg", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane]\r\n\"DefaultPath\"=\"" +
                                                             scratch.Path() + "\"\r\n");
    platform::SetRegistryFile(empty.c_str());
    char folder[1024] = {};
    ASSERT_EQ(host.GetCommonFolder(folder, sizeof folder - 1), 1);
    EXPECT_EQ(std::string(folder), scratch.Path() + "\\Common");
    CWordSieveLoader& sieve = GetWordSieveLoader();
    EXPECT_EQ(host.InitWordSieve(folder), WORDSIEVE_NOT_LOADED);
    EXPECT_EQ(host.LoadFigureView(), 0);
    EXPECT_EQ(boxes.boxes.size(), 2u);

    // The run folder's own registry file names the run folder.
    const std::string run = std::string(LUMO_RUN_DIR);
    platform::SetRegistryFile((run + "/Registry.reg").c_str());
    ASSERT_EQ(host.GetCommonFolder(folder, sizeof folder - 1), 1);
    EXPECT_EQ(std::string(folder), run + "\\Common");
    sieve.m_DllPath[0] = sieve.m_ListPath[0] = '\0';
    EXPECT_EQ(host.InitWordSieve(folder), WORDSIEVE_OK);
    EXPECT_EQ(host.LoadFigureView(), 1);
    EXPECT_EQ(boxes.boxes.size(), 2u);

    FreeFigureView();
    sieve.Free();
    platform::SetRegistryFile(nullptr);
}

}  // namespace
