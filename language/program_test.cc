// The program model on programs in memory.
#include "language/program.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {
}  // namespace
