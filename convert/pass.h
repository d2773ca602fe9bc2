// The label conversion pass.
#ifndef VELDOR_CONVERT_PASS_H_
#define VELDOR_CONVERT_PASS_H_

// Converts the rest of the input: a label definition ("GLABEL" and a
// name) ends the segment stored under `name` and starts one stored under
// the label; a jump ("GOTOGL" and a name) becomes a jump line; every other
// token is written as it stands. Returns when no token remains, `name`
// holding the last segment's name. A keyword with no name behind it ends
// the run with status 4.
void WriteAgain();

#endif  // VELDOR_CONVERT_PASS_H_
