// pathpair-screens DIR [NAME...]: renders the real game scene, on a fresh
// store in a temporary directory, in each named state and writes DIR/NAME.png.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/screens/ScreenStates.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::cout << "usage: pathpair-screens DIR [--size WxH] [NAME...]\n\n"
                 "Writes DIR/NAME.png for each named state (default: all). States:\n";
    for (const auto& s : ScreenStates()) std::cout << "  " << s.name << "  " << s.about << "\n";
    return args.empty() ? 2 : 0;
  }
  ScreenRenderOptions options;
  options.dir = args[0];
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--size" && i + 1 < args.size()) {
      if (std::sscanf(args[++i].c_str(), "%dx%d", &options.width, &options.height) != 2 || options.width < 90 ||
          options.height < 160 || options.width > 4096 || options.height > 4096) {
        std::cerr << "pathpair-screens: --size needs WxH (90x160 to 4096x4096)\n";
        return 2;
      }
    } else {
      options.only.push_back(args[i]);
    }
  }
  return RenderScreenStates(options, std::cout, std::cerr);
}
