// The end of a run in the fuzz build.
#ifndef VELDOR_FUZZ_RUN_ENDED_H_
#define VELDOR_FUZZ_RUN_ENDED_H_

struct RunEnded {
  int status;
};

#endif  // VELDOR_FUZZ_RUN_ENDED_H_
