#pragma once

#include <string>

namespace qv {

class CheckProblems;

// How the program reads a text file of the disc: as an INI file (its byte-order mark
// decides the encoding, else the system's code page; lines end at CR LF, LF or CR) or as a
// batch file (always in the code page; lines end at CR LF or CR).
enum class TextFileKind { Ini, Batch };

// Reports text stored in another encoding than the one the file is read in, at the first
// line where it shows: UTF-8 text in a file read in a single-byte code page (the menu shows
// 'CafÃ© notes'), bytes that are no UTF-8 after a UTF-8 byte-order mark, and in a batch file
// a byte-order mark, which the batch runner reads as text. `dosFile` as the definitions
// name it; a file that cannot be read gives nothing.
void CheckFileEncoding(const std::string& dosFile, TextFileKind kind, CheckProblems& problems);

} // namespace qv
