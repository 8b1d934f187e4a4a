// Host entry: reads the options, starts the platform, then runs the program.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::puts("usage: quenzar [--headless] [FILE]");
    return 0;
  }
  std::fputs("quenzar: the program itself is not built yet\n", stderr);
  return 1;
}
