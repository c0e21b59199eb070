#pragma once

#include "platform/text/KeyedCollection.h"

#include <memory>

namespace qv {

class QVForm;

// Every screen the menu can reach, keyed by spec without regard to case.
using ScreenCollection = KeyedCollection<std::unique_ptr<QVForm>>;

} // namespace qv
