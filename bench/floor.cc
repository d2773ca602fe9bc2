// The floor for the benchmark: what handing an output to the operating
// system a line at a time costs with no conversion at all.
//
// usage: floor converted-file copy
//
// Reads the converted file whole, then writes it to `copy` with one write
// per line, exactly as the converter hands out its lines.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor converted-file copy\n");
    return 1;
  }
  int in = open(argv[1], O_RDONLY);
  int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (in < 0 || out < 0) {
    std::perror("floor");
    return 1;
  }
  std::vector<char> all;
  char block[1 << 16];
  for (ssize_t n; (n = read(in, block, sizeof block)) > 0;)
    all.insert(all.end(), block, block + n);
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
  return close(out) == 0 ? 0 : 1;
}
