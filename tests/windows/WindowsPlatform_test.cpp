// The Windows implementations of the platform services, against the system itself (wine
// here): paths, files, the profile functions, the registry, processes, windows, the
// single instance, bitshim and the system's information.
#include "platform/base/Error.h"
#include "platform/desktop/Association.h"
#include "platform/desktop/WindowSearch.h"
#include "platform/ini/IniFileCache.h"
#include "platform/ini/ProfileFile.h"
#include "platform/ini/RegistryStore.h"
#include "platform/media/MountTable.h"
#include "platform/paths/DiscFolder.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/PrivateCopy.h"
#include "platform/paths/RegularFile.h"
#include "platform/paths/UserFolders.h"
#include "platform/process/ProcessQuery.h"
#include "platform/process/ProcessStart.h"
#include "platform/system/BitShimLibrary.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/SystemInfo.h"
#include "platform/system/SystemRestart.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextCase.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>
#include <windows.h>

#undef SetCurrentDirectory

namespace fs = std::filesystem;

namespace qv {
namespace {

// A fresh folder below the system's temporary folder, removed with its contents after.
class TempFolder {
public:
    TempFolder() {
        const fs::path base = fs::temp_directory_path();
        for (unsigned n = GetCurrentProcessId() * 7919u + GetTickCount();; ++n) {
            m_path = base / ("qv-win-test-" + std::to_string(n));
            std::error_code error;
            if (fs::create_directory(m_path, error))
                break;
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    std::string path() const { return m_path.string(); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_path / name, std::ios::binary) << bytes;
        return file(name);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(m_path / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    fs::path m_path;
};

std::string BesideTheTest(const std::string& name) {
    return dos::ExecutableFolderPosix() + "\\" + name;
}

// Waits (sleeping) until a started program has ended; its exit code.
uint32_t EndOf(int pid) {
    for (int i = 0; i < 1000; ++i) {
        const std::optional<uint32_t> code = ProcessExitCode(pid);
        if (!code || *code != StillActive)
            return code.value_or(0xFFFFFFFFu);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return StillActive;
}

TEST(WindowsPaths, AreTheSystemsOwn) {
    TempFolder folder;
    const std::string file = folder.write("Menu.ini", "[S]\r\n");
    EXPECT_EQ(dos::ResolveExisting(file), file);
    // The file system's own rules: any case, '/' for '\', trailing dots and blanks.
    EXPECT_TRUE(dos::ResolveExisting(folder.path() + "/MENU.INI"));
    EXPECT_TRUE(dos::ResolveExisting(folder.path() + "\\menu.ini. "));
    EXPECT_FALSE(dos::ResolveExisting(folder.file("missing.ini")));
    EXPECT_FALSE(dos::ResolveExisting(""));
    EXPECT_FALSE(dos::ResolveExisting(std::string("Menu\0.ini", 9)));
    EXPECT_EQ(dos::ResolveForCreate(folder.file("new.ini")), folder.file("new.ini"));
    EXPECT_FALSE(dos::ResolveForCreate(folder.file("no\\such\\folder.ini")));
    EXPECT_FALSE(dos::HasDriveDOverride());

    const std::uint64_t changes = dos::CurrentDirectoryChanges();
    const std::string before = dos::CurrentDirectory();
    ASSERT_TRUE(dos::SetCurrentDirectory(folder.path()));
    EXPECT_GT(dos::CurrentDirectoryChanges(), changes);
    EXPECT_EQ(dos::ResolveExisting(".\\menu.ini"), folder.path() + "\\menu.ini");
    EXPECT_TRUE(dos::SetCurrentDirectory(before));
    EXPECT_FALSE(dos::SetCurrentDirectory(folder.file("missing")));
}

TEST(WindowsPaths, LookUpBelowAFolderNeverLeavesIt) {
    TempFolder folder;
    fs::create_directories(folder.file("disc\\setup"));
    folder.write("disc\\setup\\QV32.EXE", "MZ");
    folder.write("outside.ini", "");
    const std::string disc = folder.file("disc");
    const std::optional<std::string> found = dos::ResolveExistingIn(disc, "SETUP\\qv32.exe");
    ASSERT_TRUE(found);
    EXPECT_TRUE(fs::equivalent(*found, folder.file("disc\\setup\\QV32.EXE")));
    EXPECT_FALSE(dos::ResolveExistingIn(disc, "..\\outside.ini"));
    EXPECT_FALSE(dos::ResolveExistingIn(disc, "C:\\windows"));
    EXPECT_FALSE(dos::ResolveExistingIn(disc, "\\windows"));
    EXPECT_EQ(CanonicalFolder(disc + "\\setup\\"), disc + "\\setup");
    EXPECT_FALSE(CanonicalFolder(disc + "\\setup\\QV32.EXE"));
    EXPECT_TRUE(IsRegularFile(disc + "\\setup\\QV32.EXE"));
    EXPECT_FALSE(IsRegularFile(disc));
}

TEST(WindowsFiles, RegularFilesOnly) {
    TempFolder folder;
    const std::string path = folder.write("a.txt", "abc");
    const std::optional<FileSnapshot> read = ReadRegularFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bytes, "abc");
    EXPECT_EQ(read->size, 3u);
    EXPECT_FALSE(ReadRegularFile(folder.path()));
    EXPECT_FALSE(ReadRegularFile("NUL"));
    EXPECT_FALSE(ReadRegularFile(folder.file("missing")));

    const std::optional<FileStamps> before = RegularFileStamps(path);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->inode, read->inode);
    folder.write("a.txt", "abcdef");
    const std::optional<FileStamps> after = RegularFileStamps(path);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size, 6u);
    EXPECT_FALSE(RegularFileStamps(folder.path()));
}

TEST(WindowsFiles, PrivateCopiesReplaceWhatStoodThere) {
    TempFolder folder;
    const std::string from = folder.write("from.ini", "[S]\r\nA=1\r\n");
    folder.write("to.ini", "old and longer");
    EXPECT_TRUE(CopyFilePrivately(from, folder.file("to.ini")));
    EXPECT_EQ(folder.read("to.ini"), "[S]\r\nA=1\r\n");
    EXPECT_FALSE(CopyFilePrivately(folder.file("missing"), folder.file("x.ini")));
    EXPECT_FALSE(fs::exists(folder.file("x.ini")));
    EXPECT_TRUE(DeleteFileAt(folder.file("to.ini")));
    EXPECT_FALSE(fs::exists(folder.file("to.ini")));
    EXPECT_FALSE(DeleteFileAt(folder.file("to.ini")));
    EXPECT_TRUE(MakePrivateFolders(folder.file("a\\b\\c")));
    EXPECT_TRUE(fs::is_directory(folder.file("a\\b\\c")));
}

TEST(WindowsProfile, TheSystemsFunctionsOverPaths) {
    TempFolder folder;
    IniFileCache cache;
    const std::string path = folder.file("qv.ini");
    EXPECT_FALSE(profile::FilePresent(cache, path));
    EXPECT_TRUE(profile::CreateEmptyFile(path));
    EXPECT_TRUE(profile::CreateEmptyFile(path));
    EXPECT_TRUE(profile::FilePresent(cache, path));
    EXPECT_TRUE(profile::WriteString(cache, path, "Global", "FirstScreen", "main.ini|Main"));
    EXPECT_TRUE(profile::WriteString(cache, path, "Global", "Other", "x"));
    const profile::Result value = profile::GetString(cache, path, "GLOBAL", "firstscreen", "", 256);
    EXPECT_EQ(value.text, "main.ini|Main");
    EXPECT_EQ(value.count, 13);
    EXPECT_EQ(profile::GetString(cache, path, "Global", "FirstScreen", "", 5).text, "main");
    EXPECT_EQ(profile::GetString(cache, path, "Global", "Missing", "def  ", 256).text, "def");
    EXPECT_EQ(profile::GetSection(cache, path, "Global", 32000).text,
              std::string("FirstScreen=main.ini|Main\0Other=x\0", 34));
    EXPECT_TRUE(profile::SectionGivesLine(cache, path, "Global", 32000));
    EXPECT_FALSE(profile::SectionGivesLine(cache, path, "Global", 10));
    EXPECT_FALSE(profile::SectionGivesLine(cache, path, "Nowhere", 32000));

    // Emptying keeps the header; a missing section is not made.
    EXPECT_TRUE(profile::EmptySection(cache, path, "Nowhere"));
    EXPECT_EQ(folder.read("qv.ini").find("Nowhere"), std::string::npos);
    EXPECT_TRUE(profile::EmptySection(cache, path, "global"));
    EXPECT_EQ(profile::GetSection(cache, path, "Global", 32000).count, 0);
    EXPECT_NE(folder.read("qv.ini").find("[Global]"), std::string::npos);
    EXPECT_FALSE(profile::EmptySection(cache, folder.file("missing.ini"), "Global"));

    // Texts in the system's code page.
    EXPECT_TRUE(profile::WriteString(cache, path, "S", "K\xC3\xA4se", "\xE2\x82\xAC"));
    EXPECT_EQ(profile::GetString(cache, path, "S", "K\xC3\xA4se", "", 256).text, "\xE2\x82\xAC");
    if (SystemCodePage() == 1252) {
        EXPECT_NE(folder.read("qv.ini").find("K\xE4se=\x80"), std::string::npos);
    }
}

TEST(WindowsProfile, ANameWithoutAFolderIsNotLookedUpInTheWindowsDirectory) {
    IniFileCache cache;
    // The functions would read win.ini and the like from the Windows directory.
    EXPECT_EQ(profile::GetString(cache, "win.ini", "fonts", "x", "none", 256).text, "none");
    EXPECT_EQ(profile::GetString(cache, "", "fonts", "x", "none", 256).text, "none");
    EXPECT_EQ(profile::GetSection(cache, "win.ini", "fonts", 32000).count, 0);
    EXPECT_FALSE(profile::WriteString(cache, "quorvel-test.ini", "S", "K", "V"));
    EXPECT_FALSE(fs::exists(sys::WindowsDirectory() + "\\quorvel-test.ini"));
}

TEST(WindowsRegistry, KeysAndValuesOfTheSystemsRegistry) {
    const std::string base = "Software\\Quorvel Tests\\" + std::to_string(GetCurrentProcessId());
    {
        const std::unique_ptr<RegistryStore> store = RegistryStore::Open();
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->OpenKey(RegistryRoot::CurrentUser, base));
        const std::optional<RegKey> key =
            store->CreateKey(RegistryRoot::CurrentUser, base + "\\\\Settings\\");
        ASSERT_TRUE(key);
        EXPECT_EQ(store->SetString(*key, "First", "one"), RegStatus::Success);
        EXPECT_EQ(store->SetString(*key, "Long", std::string(300, 'x')), RegStatus::Success);
        ASSERT_TRUE(store->CreateKey(*key, "Child"));

        const std::optional<RegKey> opened =
            store->OpenKey(RegistryRoot::CurrentUser, base + "\\SETTINGS");
        ASSERT_TRUE(opened);
        std::string data;
        uint32_t type = 0;
        EXPECT_EQ(store->QueryString(*opened, "first", 256, data, type), RegStatus::Success);
        EXPECT_EQ(data, "one");
        EXPECT_EQ(type, REG_SZ_TYPE);
        EXPECT_EQ(store->QueryString(*opened, "Long", 256, data, type), RegStatus::MoreData);
        EXPECT_EQ(data, std::string(255, 'x'));
        EXPECT_EQ(store->QueryString(*opened, "Missing", 256, data, type), RegStatus::NotFound);

        std::string name;
        EXPECT_EQ(store->EnumKey(*opened, 0, 256, name), RegStatus::Success);
        EXPECT_EQ(name, "Child");
        EXPECT_EQ(store->EnumKey(*opened, 1, 256, name), RegStatus::NoMoreItems);
        EXPECT_EQ(store->EnumValue(*opened, 0, 256, 256, name, data), RegStatus::Success);
        EXPECT_EQ(name + "=" + data, "First=one");

        EXPECT_EQ(store->DeleteValue(*opened, "First"), RegStatus::Success);
        EXPECT_EQ(store->DeleteValue(*opened, "First"), RegStatus::NotFound);
        // A key with subkeys is not deleted, as on NT.
        const std::optional<RegKey> root = store->OpenKey(RegistryRoot::CurrentUser, base);
        ASSERT_TRUE(root);
        EXPECT_EQ(store->DeleteKey(*root, "Settings"), RegStatus::AccessDenied);
        EXPECT_EQ(store->DeleteKey(*opened, "Child"), RegStatus::Success);
        EXPECT_EQ(store->DeleteKey(*root, "Settings"), RegStatus::Success);
        EXPECT_EQ(store->DeleteKey(*root, ""), RegStatus::AccessDenied);
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, base.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Quorvel Tests");
}

TEST(WindowsProcesses, CommandLinesAsWrittenAndTheirExitCodes) {
    TempFolder folder;
    const std::string echo = BesideTheTest("argument_echo.exe");
    ASSERT_TRUE(fs::exists(echo));
    const std::string out = folder.file("words.txt");
    const int pid = StartCommandLine("  \"" + echo + "\" \"" + out + "\" 7 \"two words\" a\\\"b");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(EndOf(pid), 7u);
    EXPECT_EQ(ProcessExitCode(pid), 7u); // asked again
    EXPECT_EQ(folder.read("words.txt"), "7\ntwo words\na\"b\n");

    // Arguments passed as they stand, whatever they hold.
    const int second = StartProgram(echo, {out, "3", "with \"quotes\"", "trailing\\", ""});
    EXPECT_EQ(EndOf(second), 3u);
    EXPECT_EQ(folder.read("words.txt"), "3\nwith \"quotes\"\ntrailing\\\n\n");

    try {
        StartCommandLine(folder.file("missing.exe") + " x");
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), ErrorNumber::FileNotFound);
    }
    EXPECT_THROW(StartCommandLine(""), Error);
    const std::string notProgram = folder.write("text.exe", "not a program");
    try {
        StartCommandLine(notProgram);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), ErrorNumber::NotAProgram);
    }
    EXPECT_FALSE(ProcessExitCode(0));
    EXPECT_FALSE(ProcessExitCode(-5));
}

TEST(WindowsProcesses, ProgramsAreFoundAsTheSystemFindsThem) {
    const std::optional<std::string> cmd = FindProgram("cmd");
    ASSERT_TRUE(cmd);
    EXPECT_TRUE(fs::exists(*cmd));
    const std::string echo = BesideTheTest("argument_echo");
    EXPECT_EQ(FindProgram(echo), echo + ".exe");
    EXPECT_FALSE(FindProgram("no-such-program-anywhere"));
    EXPECT_FALSE(StartsThroughWine(echo));
    EXPECT_FALSE(WineIsInstalled());
}

LRESULT CALLBACK PlainWindow(HWND window, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcA(window, message, w, l);
}

TEST(WindowsWindows, TopLevelWindowsByClassAndTitle) {
    WNDCLASSA type{};
    type.lpfnWndProc = PlainWindow;
    type.hInstance = GetModuleHandleA(nullptr);
    type.lpszClassName = "QuorvelTestWindow";
    ASSERT_NE(RegisterClassA(&type), 0);
    EXPECT_TRUE(WindowSearchAvailable());
    EXPECT_FALSE(TopLevelWindowExists("QuorvelTestWindow", ""));
    const HWND window = CreateWindowA("QuorvelTestWindow", "Setup Wizard", WS_OVERLAPPEDWINDOW, 0,
                                      0, 100, 100, nullptr, nullptr, type.hInstance, nullptr);
    ASSERT_TRUE(window);
    EXPECT_TRUE(TopLevelWindowExists("QuorvelTestWindow", ""));
    EXPECT_TRUE(TopLevelWindowExists("quorveltestwindow", "Setup Wizard"));
    EXPECT_TRUE(TopLevelWindowExists("", "Setup Wizard"));
    EXPECT_FALSE(TopLevelWindowExists("QuorvelTestWindow", "Other"));
    DestroyWindow(window);
    EXPECT_FALSE(TopLevelWindowExists("QuorvelTestWindow", ""));
    UnregisterClassA("QuorvelTestWindow", type.hInstance);
}

TEST(WindowsSystem, OneInstanceAtATime) {
    std::unique_ptr<InstanceLock> first = InstanceLock::Acquire();
    ASSERT_TRUE(first);
    EXPECT_FALSE(InstanceLock::Acquire());
    first.reset();
    EXPECT_TRUE(InstanceLock::Acquire());
}

TEST(WindowsSystem, VersionDirectoriesAndPrivilege) {
    const sys::OsVersion version = sys::GetOsVersion();
    EXPECT_EQ(version.platformId, sys::PlatformWindowsNT);
    EXPECT_GE(version.majorVersion, 5u);
    EXPECT_TRUE(sys::IsWindowsNT());
    const std::string windows = sys::WindowsDirectory();
    EXPECT_TRUE(fs::is_directory(windows)) << windows;
    EXPECT_EQ(sys::WineWindowsDirectory(), windows);
    EXPECT_TRUE(sys::EnableShutdownPrivilege().tokenOpened);
    EXPECT_EQ(SystemCodePage(), static_cast<int>(GetACP()));
}

TEST(WindowsSystem, BitShimFromTheProgramsFolder) {
    BitShimLibrary& library = BitShimLibrary::Instance();
    EXPECT_EQ(library.SimpleCalc(6, 7), 42);
    EXPECT_EQ(library.emShiftRight(-256, 4), -16);
    EXPECT_EQ(library.emExists(BesideTheTest("bitshim.dll"), 1), 1);
    EXPECT_EQ(library.emExists(dos::ExecutableFolderPosix(), 2), 1);
    TempFolder empty;
    library.UseFolder(empty.path());
    try {
        library.SimpleCalc(1, 1);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), ErrorNumber::FileNotFound);
    }
    empty.write("bitshim.dll", "not a library");
    EXPECT_THROW(library.SimpleCalc(1, 1), Error);
    library.UseFolder({});
    EXPECT_EQ(library.SimpleCalc(2, 3), 6);
}

// A document type of the test's own, opened with argument_echo, which writes the
// document's path into "<document>.out".
class TestDocumentType {
public:
    TestDocumentType() {
        const std::string command = "\"" + BesideTheTest("argument_echo.exe") + "\" \"%1.out\" 0";
        SetDefault(".qvtestdoc", "Quorvel.TestDocument");
        SetDefault("Quorvel.TestDocument\\shell\\open\\command", command);
    }
    ~TestDocumentType() {
        for (const char* key :
             {"Quorvel.TestDocument\\shell\\open\\command", "Quorvel.TestDocument\\shell\\open",
              "Quorvel.TestDocument\\shell", "Quorvel.TestDocument", ".qvtestdoc"})
            RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
    }

private:
    static void SetDefault(const char* path, const std::string& value) {
        HKEY key = nullptr;
        if (RegCreateKeyA(HKEY_CLASSES_ROOT, path, &key) != ERROR_SUCCESS)
            return;
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
        RegCloseKey(key);
    }
};

TEST(WindowsDesktop, DocumentsAndTheirPrograms) {
    const TestDocumentType type;
    TempFolder folder;
    const std::string document = folder.write("manual.qvtestdoc", "hello");
    const AssociationLookup found = FindAssociatedProgram(document);
    EXPECT_EQ(found.status, AssociationStatus::Found);
    EXPECT_TRUE(EqualsNoCase(found.programPath, BesideTheTest("argument_echo.exe")))
        << found.programPath;
    EXPECT_EQ(FindAssociatedProgram(folder.file("missing.qvtestdoc")).status,
              AssociationStatus::FileNotFound);
    EXPECT_EQ(FindAssociatedProgram(folder.write("data.qvnothing", "x")).status,
              AssociationStatus::NoAssociation);

    EXPECT_EQ(OpenWithAssociation(document), AssociationStatus::Found);
    for (int i = 0; i < 500 && !fs::exists(document + ".out"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(folder.read("manual.qvtestdoc.out"), "0\n");
    EXPECT_EQ(OpenWithAssociation(folder.file("missing.qvtestdoc")),
              AssociationStatus::FileNotFound);
}

TEST(WindowsMedia, DrivesAndTheirRoots) {
    const std::vector<std::string> points = mounts::MountPoints();
    EXPECT_FALSE(points.empty());
    EXPECT_EQ(mounts::MountPointOf(sys::WindowsDirectory()).substr(1), ":\\");
    EXPECT_TRUE(mounts::IsUnder("c:\\Windows\\System32", "C:\\windows"));
    EXPECT_TRUE(mounts::IsUnder("C:\\x", "C:\\"));
    EXPECT_FALSE(mounts::IsUnder("C:\\windowsx", "C:\\windows"));
}

} // namespace
} // namespace qv
