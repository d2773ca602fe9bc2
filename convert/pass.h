// The label conversion pass.
#ifndef VELDOR_CONVERT_PASS_H_
#define VELDOR_CONVERT_PASS_H_

#include "failures.h"

// Converts the rest of the input: a label definition ("GLABEL" and a
// name) ends the segment stored under `segment_name` and starts one stored
// under the label; a jump ("GOTOGL" and a name) becomes a jump line; every
// other token is written as it stands. Gives kConverted when no token
// remains, `segment_name` holding the last segment's name; else the
// failure that stopped it: a keyword with no name behind it, a failed read
// or write, a token too long.
Status ConvertLabels();

#endif  // VELDOR_CONVERT_PASS_H_
