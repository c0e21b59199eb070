// The INI reader on arbitrary bytes: parsing, key and section reads, and the edits that
// writes make, for each of the encodings a byte-order mark can select.
#include "platform/ini/IniDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int codePage : {1252, 932}) {
        const qv::IniDocument doc = qv::IniDocument::Parse(bytes, codePage);
        for (const qv::IniDocument::Line& line : doc.Lines()) {
            if (line.kind == qv::IniDocument::Line::Kind::Section)
                (void)doc.SectionLines(line.name);
            if (line.kind == qv::IniDocument::Line::Kind::Key)
                (void)doc.FindValue("s", line.name);
        }
        (void)doc.FindValue("s", "k");
        const std::string written = doc.WithValue("s", "k", "v\xC3\xBC");
        const qv::IniDocument reread = qv::IniDocument::Parse(written, codePage);
        if (!reread.FindValue("s", "k"))
            __builtin_trap(); // a key just written must read back
        (void)doc.WithSectionEmptied("s");
    }
    return 0;
}
