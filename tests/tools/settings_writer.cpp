// Rewrites one long value over and over, in an INI file ("ini <path>") or in the registry
// ("registry <database>"), until it is killed. Each value is 2000 copies of one letter, the
// letter changing with every write, so that a half-written value is easy to tell.
#include "platform/ini/IniFileCache.h"
#include "platform/ini/ProfileFile.h"
#include "platform/ini/RegistryStore.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: settings_writer ini|registry <path>\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string path = argv[2];
    qv::IniFileCache cache;
    std::unique_ptr<qv::RegistryStore> store;
    std::optional<qv::RegKey> key;
    if (mode == "registry") {
        store = qv::RegistryStore::Open(path);
        key = store ? store->CreateKey(qv::RegistryRoot::CurrentUser, "Software\\Writer")
                    : std::nullopt;
        if (!key)
            return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    for (unsigned generation = 1;; ++generation) {
        const std::string value(2000, static_cast<char>('a' + generation % 26));
        const bool ok = store ? store->SetString(*key, "v", value) == qv::RegStatus::Success
                              : qv::profile::WriteString(cache, path, "s", "v", value);
        if (!ok)
            return 1;
    }
}
