#pragma once

#include "platform/ui/FontProperties.h"
#include "services/DiscDiagnostics.h"

#include <string>
#include <string_view>

// Spec strings ('file|section'), font specs and the cleaning of platform result buffers.
namespace qv {

std::string SpecFile(std::string_view spec);
std::string SpecSection(std::string_view spec);
bool SpecExists(std::string_view spec);
std::string QualifySpec(std::string_view file, std::string_view ref);

// Font spec: name|size|bold|italic|strikethrough|underline|colour.
std::string GetFontSpec(const FontProperties& control);
void ApplyFontSpec(FontProperties& control, std::string_view spec);
// The same; with a sink in `report`, a field that is not a number, or a colour out of range,
// is reported there.
void ApplyFontSpec(FontProperties& control, std::string_view spec, const DiscReport& report);

void CleanApiString(std::string& text);

} // namespace qv
