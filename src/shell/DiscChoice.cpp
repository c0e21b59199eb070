#include "shell/DiscChoice.h"

#include "platform/DiscFolder.h"
#include "platform/DosPath.h"

namespace qv {

DiscChoice ChooseDisc(const std::string& discArgument) {
    if (discArgument.empty())
        return {};
    const std::optional<std::string> folder = CanonicalFolder(discArgument);
    if (!folder)
        return {"'" + discArgument + "' is not a folder"};
    dos::UseDiscFolder(*folder, *folder);
    return {};
}

} // namespace qv
