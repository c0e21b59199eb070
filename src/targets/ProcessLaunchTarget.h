#pragma once

// The launch dispatch is QVButton::ProcessLaunchTarget (screens/QVButton.h): it carries out
// every target kind that is no navigation and returns whether the target succeeded.
#include "screens/QVButton.h"
