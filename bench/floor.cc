// The floor for the benchmark: the least any converter with this output
// must do, with no conversion at all.
//
// usage: floor source converted-file copy
//
// Takes the converted file into memory first, then does what a converter
// cannot do without: reads the whole source in 64 KiB blocks and hands
// every output line to the system with one write, into `copy`.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: floor source converted-file copy\n");
    return 1;
  }
  int converted = open(argv[2], O_RDONLY);
  if (converted < 0) {
    std::perror("floor");
    return 1;
  }
  std::vector<char> all;
  static char block[1 << 16];
  for (ssize_t n; (n = read(converted, block, sizeof block)) > 0;)
    all.insert(all.end(), block, block + n);
  close(converted);

  int source = open(argv[1], O_RDONLY);
  int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (source < 0 || out < 0) {
    std::perror("floor");
    return 1;
  }
  // The source, read as the converter reads it; its bytes are not used.
  long long bytes = 0;
  for (ssize_t n; (n = read(source, block, sizeof block)) > 0;)
    bytes += n;
  const char* p = all.data();
  const char* end = p + all.size();
  while (p < end) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
    const char* stop = nl ? nl + 1 : end;
    if (write(out, p, stop - p) != stop - p) {
      std::perror("floor");
      return 1;
    }
    p = stop;
  }
  return close(out) == 0 && bytes >= 0 ? 0 : 1;
}
