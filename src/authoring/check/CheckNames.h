#pragma once

#include "services/DiscDiagnostics.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The name of an existing file as the disc spells it, when a DOS path names it with other
// letter case ('SETUP\Setup.sh' for setup/setup.sh gives 'setup\setup.sh'): the components
// written, in the disc's spelling. Nothing when the case agrees or the file is missing.
std::optional<std::string> OtherCaseOnDisc(std::string_view dosPath);

// Warns at `report` when `dosPath` names its file in other letter case than the disc's.
void ReportCaseDifference(std::string_view dosPath, const DiscReport& report);

// Checks a font spec as the program applies it (numbers reported by the font-spec reader)
// and warns when the system has no face of its name. Each name is asked of the system once.
class FontNameCheck {
public:
    void CheckSpec(const std::string& spec, const DiscReport& report);
    void CheckName(const std::string& name, const DiscReport& report);

private:
    std::map<std::string, std::optional<std::string>> m_substitutes; // by name
};

} // namespace qv
