// The process-wide state of a run.
#include "run_state.h"

InputFile input;
OutputFile output;
std::string_view token;
std::string segment_name;
std::int64_t depth = 0;
