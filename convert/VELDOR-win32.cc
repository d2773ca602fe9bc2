// The Windows entry point: the command line read once, as Unicode.
//
// The runtime splits the Unicode command line into the wide list it hands
// wmain, by the same rules it splits it for main, so the count and all
// the arguments come from one parse, quotes inside a word included.
// Each argument goes on as WTF-8 (file_name.h): the paths open as
// themselves, whatever UTF-16 they hold, and the main function name is
// the UTF-8 a UTF-8 shell gives on POSIX, not the bytes of a code page.
#include <string>
#include <vector>

#include "file/file_name.h"

// The command's main (VELDOR.cc's, or VELDOR-check.cc's for the checker),
// under the name the Windows build gives it.
int VeldorMain(int argc, char** argv);

int wmain(int argc, wchar_t** wide_argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    const wchar_t* w = wide_argv[i];
    std::u16string units;
    for (; *w; ++w)
      units += static_cast<char16_t>(*w);
    args.push_back(Wtf8FromUtf16(units));
  }
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  return VeldorMain(argc, argv.data());
}
