#pragma once

#include "services/DiscDiagnostics.h"

#include <cstdint>
#include <string_view>

namespace qv {

// Numbers read as ReadInt16 and ReadInt32 read them. Without a sink in `report` they are
// those functions, overflow error included. With one, a text that is not wholly a number is
// a warning (it reads as its leading number, or 0), and a number out of range is an error
// that reads as 0, so that loading goes on.
// `what` names the value in the reports ("x"); empty for a key's whole value.
int16_t ReadInt16Reported(std::string_view text, const DiscReport& report,
                          std::string_view what = {});
int32_t ReadInt32Reported(std::string_view text, const DiscReport& report,
                          std::string_view what = {});

// The warning of a text that is not wholly a number, when it is not; `what` names the value
// ("font size").
void ReportNotANumber(std::string_view what, std::string_view text, double readsAs,
                      const DiscReport& report);

} // namespace qv
