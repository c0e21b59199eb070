/*
 * Compares how a text file is stored with how the menu will read it, and reports the first line
 * where the two differ. CheckFileEncoding takes the file's bytes, settles the encoding that its
 * kind is read in, and splits the text into lines as that reader would. Each line is then judged
 * by whether its bytes form valid UTF-8. A report quotes the line as the menu shows it and counts
 * the other lines like it. The lines are views into the file's bytes, so the snapshot must outlive
 * them.
 */
#include "authoring/check/CheckEncoding.h"

#include "authoring/check/CheckProblems.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/RegularFile.h"
#include "platform/text/CodePage.h"
#include "services/QVUtilities.h"
#include "services/Utf8Chars.h"

#include <string_view>
#include <vector>

namespace qv {

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
// Longer lines are shown cut in the reports.
constexpr std::size_t ShownLength = 60;

struct TextLine {
    std::size_t number;
    std::string_view bytes;
};

// The lines as the reader of the kind splits them.
std::vector<TextLine> LinesOf(std::string_view text, TextFileKind kind) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    // Empty lines are kept, so the numbers match the file. 'a', LF, 'b', CR LF is two lines in an
    // INI file but one in a batch file, where a lone LF stays inside the line.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool lineFeed = text[i] == '\n' && kind == TextFileKind::Ini;
        if (text[i] != '\r' && !lineFeed)
            continue;
        lines.push_back({lines.size() + 1, text.substr(start, i - start)});
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line end still counts, while a text that closes with one gets no extra
    // empty line.
    if (start < text.size())
        lines.push_back({lines.size() + 1, text.substr(start)});
    return lines;
}

// Code pages whose characters are one byte each: in them a UTF-8 sequence reads as two or
// three characters of its own. (In the double-byte ones of East Asia it may read as one.)
bool IsSingleByte(int codePage) {
    return codePage != 932 && codePage != 936 && codePage != 949 && codePage != 950;
}

struct Utf8Kind {
    bool multiByte{false}; // a valid sequence of two bytes or more
    bool invalid{false};   // a byte of no valid sequence
};
Utf8Kind Utf8KindOf(std::string_view bytes) {
    Utf8Kind kind;
    // The invalid test comes first, as codes from InvalidByteBase up would otherwise pass for
    // characters beyond ASCII. A line can set both flags: C3 A9 sets `multiByte`, and a lone E9
    // later in the same line sets `invalid`.
    for (const char32_t code : DecodeUtf8(bytes).codes) {
        if (code >= InvalidByteBase)
            kind.invalid = true;
        else if (code >= 0x80)
            kind.multiByte = true;
    }
    return kind;
}

// A UTF-8 text cut to its first characters for a report.
std::string Shown(std::string text) {
    const Utf8Chars chars = DecodeUtf8(text);
    if (chars.codes.size() <= ShownLength)
        return text;
    // The cut is counted in characters but made at a byte offset, so it never splits a sequence:
    // 61 times 'é' is 122 bytes and is cut after byte 120.
    return text.substr(0, chars.offsets[ShownLength]) + "...";
}

std::string CodePageName(int codePage) {
    return "Windows-" + std::to_string(codePage);
}

// `count` includes the line already reported: 1 adds nothing, 2 gives " (1 more line like it)", 3
// gives " (2 more lines like it)".
std::string MoreLines(std::size_t count) {
    if (count <= 1)
        return {};
    return " (" + std::to_string(count - 1) + (count == 2 ? " more line" : " more lines") +
           " like it)";
}

} // namespace

void CheckFileEncoding(const std::string& dosFile, TextFileKind kind, CheckProblems& problems) {
    const std::optional<std::string> posix = dos::ResolveExisting(dosFile);
    if (!posix)
        return;
    const std::optional<FileSnapshot> file = ReadRegularFile(*posix);
    if (!file)
        return;
    std::string_view bytes = file->bytes;
    const int codePage = SystemCodePage();
    const TextEncoding encoding =
        kind == TextFileKind::Ini ? DetectByteOrderMark(bytes).encoding : TextEncoding::CodePage;
    // UTF-16 text has two-byte units, which the byte-wise splitting and UTF-8 tests below do not
    // fit.
    if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE)
        return;

    if (kind == TextFileKind::Batch && bytes.starts_with(Utf8Mark)) {
        // There is a first line to take, since the mark's own three bytes are in it.
        const std::string first(LinesOf(bytes, kind).front().bytes);
        // A comma is taken as the sign that the first line holds a target, which the mark then
        // spoils; without one the problem is only a warning.
        const bool target = first.find(',') != std::string::npos;
        problems.ReportAtLine(
            target ? DiscSeverity::Error : DiscSeverity::Warning, dosFile, 1, "byte-order-mark",
            "the file starts with a UTF-8 byte-order mark, which the batch runner reads as "
            "text (batch files are read in " +
                CodePageName(codePage) + "): the first line reads " +
                Quoted(Shown(DecodeCodePage(first, codePage))) +
                (target ? " and does nothing" : ""));
        // The mark is itself a valid three-byte sequence. Left in place, it would make a plain
        // ASCII batch file be reported again below as UTF-8 text. It holds no line end, so the
        // line numbers stay the same.
        bytes.remove_prefix(Utf8Mark.size());
    }

    // Only INI files come in here, as a batch file was given the code page above.
    if (encoding == TextEncoding::Utf8) {
        std::vector<TextLine> broken;
        for (const TextLine& line : LinesOf(bytes.substr(Utf8Mark.size()), kind))
            if (Utf8KindOf(line.bytes).invalid)
                broken.push_back(line);
        if (broken.empty())
            return;
        const std::string_view line = broken.front().bytes;
        problems.ReportAtLine(
            DiscSeverity::Warning, dosFile, broken.front().number, "not-utf8-after-mark",
            "the line holds bytes that are no UTF-8 text, though the file "
            "starts with a UTF-8 byte-order mark: the menu shows " +
                Quoted(Shown(SanitizeUtf8(line))) + " where " + CodePageName(codePage) +
                " would read " + Quoted(Shown(DecodeCodePage(line, codePage))) +
                MoreLines(broken.size()));
        return;
    }

    // Pure ASCII holds no sequence of two bytes or more, so there is nothing to find in it.
    if (!IsSingleByte(codePage) || IsAsciiText(bytes))
        return;
    std::vector<TextLine> utf8;
    for (const TextLine& line : LinesOf(bytes, kind)) {
        const Utf8Kind lineKind = Utf8KindOf(line.bytes);
        // One invalid byte clears the whole line: code page text may form a valid sequence by
        // chance, but text stored as UTF-8 has no broken bytes.
        if (lineKind.multiByte && !lineKind.invalid)
            utf8.push_back(line);
    }
    if (utf8.empty())
        return;
    const std::string_view line = utf8.front().bytes;
    problems.ReportAtLine(
        DiscSeverity::Warning, dosFile, utf8.front().number, "utf8-in-code-page",
        "the line is UTF-8 text, but the file is read in " + CodePageName(codePage) +
            (kind == TextFileKind::Ini ? " (it has no byte-order mark)" : "") +
            ": the menu shows " + Quoted(Shown(DecodeCodePage(line, codePage))) + " for " +
            Quoted(Shown(std::string(line))) + "; save the file in " + CodePageName(codePage) +
            (kind == TextFileKind::Ini ? ", or as UTF-8 with a byte-order mark" : "") +
            MoreLines(utf8.size()));
}

} // namespace qv
