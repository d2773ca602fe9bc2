// One run of the formatter, as the command VELDOR-format makes it.
#ifndef VELDOR_FORMAT_FORMAT_RUN_H_
#define VELDOR_FORMAT_FORMAT_RUN_H_

// usage: VELDOR-format [-l | -d | -w] [--indent N|tab] [file ...]
//        VELDOR-format --help | --version
//
// Formats each file, or standard input where none is given or the file
// is -, to standard output; lists those whose layout differs (-l), prints
// a unified diff of each (-d), or writes each in place (-w). Gives the
// exit status.
int RunFormat(int argc, char** argv);

#endif  // VELDOR_FORMAT_FORMAT_RUN_H_
