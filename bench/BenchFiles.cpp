/*
 * Generates the input files that the benchmarks read, inside one scratch folder shared by the
 * whole process. The contents depend only on the counts passed in, so equal counts give equal
 * bytes. One writer returns a settings text for its caller to save; the other empties a folder and
 * fills it with a linked set of screen files.
 */
#include "BenchFiles.h"

#include "support/ScratchDir.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

namespace qv::bench {

namespace {

constexpr int KeysPerSection = 10;
constexpr int ButtonsPerScreen = 8;

} // namespace

const std::filesystem::path& ScratchFolder() {
    // Constructed once, so a folder that could not be made is not tried again: its empty path
    // makes later calls throw too.
    static const test::ScratchDir folder;
    if (folder.path().empty())
        throw std::filesystem::filesystem_error("no scratch folder",
                                                std::filesystem::temp_directory_path(),
                                                std::error_code(errno, std::generic_category()));
    return folder.path();
}

std::string KeyName(int key) {
    // Names repeat in every section, so only the pair with SectionName identifies a key: 57 is
    // Key7 in Section5.
    return "Key" + std::to_string(key % KeysPerSection);
}

std::string SectionName(int key) {
    return "Section" + std::to_string(key / KeysPerSection);
}

std::string KeysFileText(int keys) {
    std::ostringstream out;
    for (int i = 0; i < keys; ++i) {
        // True at 0 as well, so no key comes before the first header.
        if (i % KeysPerSection == 0)
            out << "[" << SectionName(i) << "]\r\n";
        out << KeyName(i) << "=Value of key number " << i << "\r\n";
    }
    return out.str();
}

std::string ScreenFileName(int file) {
    return "SCREENS" + std::to_string(file) + ".INI";
}

void WriteScreenDisc(const std::filesystem::path& folder, int screens) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Neighbouring screens go to different files, so all the texts grow in memory and are written
    // at the end.
    std::vector<std::ostringstream> files(ScreenFiles);
    auto fileOf = [&](int screen) { return screen % ScreenFiles; };
    for (int s = 0; s < screens; ++s) {
        std::ostringstream& out = files[fileOf(s)];
        out << "[Screen" << s << "]\nDefaultTextTip=Screen " << s << "\n";
        for (int b = 0; b < ButtonsPerScreen; ++b)
            out << "Button" << b << "=S" << s << "B" << b << "\n";
        out << "Bitmap0=logo.bmp,10:20\n";
        // A new header ends the screen's section, so these sections must follow the last of its
        // own keys.
        for (int b = 0; b < ButtonsPerScreen; ++b) {
            out << "[S" << s << "B" << b << "]\nTitle=Button " << b << "\nToolTip=Tip " << b
                << "\nTextToolTip=What button " << b << " does on screen " << s << "\n";
            // With 100 screens, screen 49 links button 0 to screen 99, in SCREENS19.INI; button 1
            // would need screen 100 and starts a program instead.
            const int next = 2 * s + 1 + b;
            if (b < 2 && next < screens)
                out << "Target=SCREEN, " << ScreenFileName(fileOf(next)) << "|Screen" << next
                    << "\n";
            else
                out << "Target=APP, setup\\setup" << b << ".exe /s\n";
        }
    }
    // With fewer than 20 screens, the files left over are still written, but empty.
    for (int f = 0; f < ScreenFiles; ++f)
        std::ofstream(folder / ScreenFileName(f), std::ios::binary) << files[f].str();
    std::ofstream(folder / "QV.INI", std::ios::binary)
        << "[Global]\nFirstScreen=" << ScreenFileName(0) << "|Screen0\nBackButton=Back\n"
        << "ExitButton=Exit\nURLButton=Web\nTextToolTip=Welcome\n"
        << "[Back]\nTitle=Back\nTarget=BACK\n[Exit]\nTitle=Exit\nTarget=EXIT\n"
        << "[Web]\nTitle=Web\nTarget=URL, http://example.com/\n";
}

} // namespace qv::bench
