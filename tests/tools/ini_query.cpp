// Answers a table of INI queries through the profile functions of the system it is built
// for: the program's own engine in the Linux build, Windows' GetPrivateProfileStringA and
// its kin in the Windows build. tests/windows/ini_compare.sh runs both over the same files
// and compares what they say.
//
//   ini_query FOLDER < QUERIES
//
// One query a line, fields split at '|' ('\|' is a '|', '\\' a '\', '\xHH' a byte, '\r',
// '\n', '\t'); lines that are empty or start with '#' are skipped:
//   get|FILE|SECTION|KEY|DEFAULT|SIZE   a key's value in a buffer of SIZE characters
//   section|FILE|SECTION|SIZE           a section's lines
//   put|FILE|SECTION|KEY|VALUE          sets a key
//   empty|FILE|SECTION                  empties a section
//   dump|FILE                           the file's bytes
// Each answer is one line: the query's line number, the text (escaped as above, every byte
// outside printable ASCII as '\xHH') and the count.
#include "platform/ini/IniFileCache.h"
#include "platform/ini/ProfileFile.h"
#include "platform/text/CodePage.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '|') {
            fields.emplace_back();
            continue;
        }
        if (c != '\\' || i + 1 == line.size()) {
            fields.back().push_back(c);
            continue;
        }
        const char next = line[++i];
        if (next == 'r')
            fields.back().push_back('\r');
        else if (next == 'n')
            fields.back().push_back('\n');
        else if (next == 't')
            fields.back().push_back('\t');
        else if (next == 'x' && i + 2 < line.size() && HexDigit(line[i + 1]) >= 0 &&
                 HexDigit(line[i + 2]) >= 0) {
            fields.back().push_back(
                static_cast<char>(HexDigit(line[i + 1]) * 16 + HexDigit(line[i + 2])));
            i += 2;
        } else
            fields.back().push_back(next);
    }
    return fields;
}

std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '|') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte >= 0x20 && byte < 0x7F) {
            out.push_back(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

std::size_t Number(const std::string& text) {
    try {
        return static_cast<std::size_t>(std::stoul(text));
    } catch (...) {
        return 0;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ini_query FOLDER < QUERIES\n");
        return 2;
    }
    std::string folder = argv[1];
    const char separator = folder.find('\\') != std::string::npos ? '\\' : '/';
    if (!folder.empty() && folder.back() != separator)
        folder.push_back(separator);
    std::cout << "code page " << qv::SystemCodePage() << "\n";
    std::string line;
    for (int number = 1; std::getline(std::cin, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string> f = Fields(line);
        const std::string path = f.size() > 1 ? folder + f[1] : std::string();
        qv::IniFileCache cache;
        std::string text;
        long count = 0;
        if (f[0] == "get" && f.size() == 6) {
            const qv::profile::Result r =
                qv::profile::GetString(cache, path, f[2], f[3], f[4], Number(f[5]));
            text = r.text;
            count = r.count;
        } else if (f[0] == "section" && f.size() == 4) {
            const qv::profile::Result r = qv::profile::GetSection(cache, path, f[2], Number(f[3]));
            text = r.text;
            count = r.count;
        } else if (f[0] == "put" && f.size() == 5) {
            count = qv::profile::WriteString(cache, path, f[2], f[3], f[4]) ? 1 : 0;
        } else if (f[0] == "empty" && f.size() == 3) {
            count = qv::profile::EmptySection(cache, path, f[2]) ? 1 : 0;
        } else if (f[0] == "dump" && f.size() == 2) {
            std::ifstream in(path, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            count = static_cast<long>(text.size());
        } else {
            std::cerr << "ini_query: line " << number << ": not a query\n";
            return 2;
        }
        std::cout << number << "|" << Escaped(text) << "|" << count << "\n";
    }
    return 0;
}
