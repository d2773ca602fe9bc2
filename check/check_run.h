// One check, as the command VELDOR-check makes it.
#ifndef VELDOR_CHECK_CHECK_RUN_H_
#define VELDOR_CHECK_CHECK_RUN_H_

// usage: VELDOR-check infile main_function_name
//        VELDOR-check --help | --version
//
// Checks the program in `infile` and prints the report on standard
// output; a check that cannot be made says why on standard error. Gives
// the exit status. It keeps nothing between calls, so that one process
// (the web page's) can make check after check.
int RunCheck(int argc, char** argv);

#endif  // VELDOR_CHECK_CHECK_RUN_H_
