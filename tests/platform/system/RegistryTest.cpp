/*
 * Checks that a registry kept as a text file can be read through the Win32 calls that open a key,
 * query its values and close it. The fixture writes a small file and makes it the platform's
 * registry, and TearDown undoes that, as the setting outlives a test. One more test compares the
 * file name asked for during static initialisation with the one given later.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/system/Registry.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Asked for during the static initialisation of another file, as the program's early crash
// registration asks for it: whichever file's objects are built first, the answer is the one given
// later.
const std::string g_fileAtStart = platform::RegistryFile();

// This is a plain TEST because the fixture would put its own file in place before the comparison.
TEST(RegistryAtStart, TheFileIsKnownBeforeAnyObjectOfTheRegistrysOwnIsBuilt)
{
    EXPECT_EQ(g_fileAtStart, platform::RegistryFile());
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two damaged lines stand before the second section, which has to be read all the same. In
        // the file a quoted text writes a quote as \" and a backslash as two, while key paths in
        // brackets have single backslashes.
        m_file = m_dir.Write("Registry.reg",
                             "; the run folder's registry\r\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane]\r\n"
                             "\"DefaultPath\"=\"/opt/kelvane\"\r\n"
                             "\"Quoted\"=\"a \\\"b\\\" c\\\\d\"\r\n"
                             "\"Count\"=dword:0000001a\r\n"
                             "\"Expand\"=expand:\"%HOME%\\\\x\"\r\n"
                             "@=\"default\"\r\n"
                             "\"Broken\"=dword:xyz\r\n"
                             "garbage line\r\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane\\KelvaneLumo]\r\n"
                             "\"Version\"=\"166\"\r\n"
                             "[HKEY_CURRENT_USER\\Identities\\Deep\\Key]\r\n");
        platform::SetRegistryFile(m_file.c_str());
    }
    void TearDown() override { platform::SetRegistryFile(nullptr); }

    // Reads one text value and checks its type and size on the way. The size goes in as the room
    // in the buffer and comes out as the bytes used.
    std::string Text(HKEY key, const char* name, DWORD expectedType = REG_SZ)
    {
        char buf[256];
        DWORD type = 0, size = sizeof buf;
        EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
        EXPECT_EQ(type, expectedType);
        EXPECT_EQ(size, std::strlen(buf) + 1);  // the zero is counted
        return buf;
    }

    ScratchFolder m_dir;
    std::string m_file;
};

TEST_F(RegistryTest, ReadsTextsNumbersAndTheDefaultValue)
{
    HKEY key = nullptr;
    // The file spells this key SOFTWARE\Kelvane; key and value names match in any case.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\KELVANE", 0, KEY_READ | KEY_WRITE, &key), ERROR_SUCCESS);
    EXPECT_EQ(Text(key, "defaultpath"), "/opt/kelvane");
    EXPECT_EQ(Text(key, "Quoted"), "a \"b\" c\\d");
    // The type tells the caller that variables are to be expanded; the text itself comes back with
    // %HOME% untouched.
    EXPECT_EQ(Text(key, "Expand", REG_EXPAND_SZ), "%HOME%\\x");
    // A null name reads the "@" entry.
    EXPECT_EQ(Text(key, nullptr), "default");
    DWORD value = 0, type = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueExA(key, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    // Hexadecimal 1a is 1 * 16 + 10 = 26.
    EXPECT_EQ(value, 26u);
    // An entry whose number cannot be read counts as missing, not as zero.
    EXPECT_EQ(RegQueryValueExA(key, "Broken", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);

    HKEY sub = nullptr;
    ASSERT_EQ(RegOpenKeyExA(key, "KelvaneLumo", 0, KEY_READ, &sub), ERROR_SUCCESS);
    EXPECT_EQ(Text(sub, "Version"), "166");
    EXPECT_EQ(RegCloseKey(sub), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, ReportsSizesAndMissingKeys)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kelvane", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD size = 0, type = 0;
    // Without a buffer the call only reports the size: 12 characters and the zero make 13.
    EXPECT_EQ(RegQueryValueExA(key, "DefaultPath", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 13u);
    char small[4] = {'x', 'x', 'x', 'x'};
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "DefaultPath", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 13u);
    EXPECT_EQ(small[0], 'x');  // nothing written
    RegCloseKey(key);

    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(k, nullptr);
    // A key that only has subkeys exists.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Identities", 0, KEY_READ, &k), ERROR_SUCCESS);
    RegCloseKey(k);
    // "Identit" is only the beginning of "Identities", so key names have to match as whole parts
    // of the path.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Identit", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);

    // A registry file that does not exist acts as an empty one, and nothing of the file used
    // before may still be found.
    platform::SetRegistryFile((m_dir / "none.reg").c_str());
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kelvane", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

}  // namespace
