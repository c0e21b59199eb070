#pragma once

#include "authoring/preview/PreviewFileNames.h"
#include "authoring/preview/StoryboardPage.h"

namespace qv {

// The batch files that the configuration's BATCH buttons run, each once, with their lines
// as the batch runner reads them (the first MaxShownLines of each); every BATCH button gets
// the anchor of its file's entry. The anchors are taken from `names`, so that they differ
// from those of the screens.
void AddBatchFiles(StoryboardConfiguration& configuration, PreviewFileNames& names);

inline constexpr std::size_t MaxShownLines = 200;

} // namespace qv
