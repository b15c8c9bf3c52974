// Prints the program's list of demonstrations, one a line: the menu key, a
// tab, and the menu line as shown (trimmed). The gallery script reads it, so
// the gallery follows the menu without a second list.
#include <cstdio>
#include <string>

#include "demo/program.h"

int main() {
  for (const demo::DemoEntry& entry : demo::kDemos) {
    std::string title = entry.title;
    const size_t first = title.find_first_not_of(' ');
    const size_t last = title.find_last_not_of(' ');
    title = first == std::string::npos ? "" : title.substr(first, last - first + 1);
    std::printf("%c\t%s\n", entry.key, title.c_str());
  }
  return 0;
}
