// pathpair-screens DIR [NAME...]: renders the real game scene, on a fresh
// store in a temporary directory, in each named state and writes DIR/NAME.png.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/screens/ScreenStates.h"
#include "engine/Screen.h"

// DIR has to be the first argument; after it, options and state names may come in either order,
// since one pass sorts them out before anything is rendered.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::cout << "usage: pathpair-screens DIR [--size WxH | --shapes] [--insets TOP,BOTTOM] [NAME...]\n\n"
                 "Writes DIR/NAME.png for each named state (default: all). --shapes writes\n"
                 "DIR/NAME-WxH.png at 9:16, 20:9, 21:9, 4:3 and landscape instead; --insets\n"
                 "gives the device's safe-area insets in pixels (a notch, a home bar). States:\n";
    for (const auto& s : ScreenStates()) std::cout << "  " << s.name << "  " << s.about << "\n";
    // A bare call prints the same help but returns 2, so a script that forgot DIR sees a failure.
    return args.empty() ? 2 : 0;
  }
  ScreenRenderOptions options;
  options.dir = args[0];
  bool shapes = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--shapes") {
      shapes = true;
    } else if (args[i] == "--insets" && i + 1 < args.size()) {
      float top = 0, bottom = 0;
      // The ranges are tested as negated conditions so that a NaN, which %f can read, is refused
      // too.
      if (std::sscanf(args[++i].c_str(), "%f,%f", &top, &bottom) != 2 || !(top >= 0 && top <= 1000) ||
          !(bottom >= 0 && bottom <= 1000)) {
        std::cerr << "pathpair-screens: --insets needs TOP,BOTTOM (0 to 1000 pixels)\n";
        return 2;
      }
      // The insets live in Screen, not in the options, so one setting covers every shape rendered
      // below.
      Screen::SetSafeInsets({top, bottom, 0, 0});
    } else if (args[i] == "--size" && i + 1 < args.size()) {
      if (std::sscanf(args[++i].c_str(), "%dx%d", &options.width, &options.height) != 2 || options.width < 90 ||
          options.height < 160 || options.width > 4096 || options.height > 4096) {
        std::cerr << "pathpair-screens: --size needs WxH (90x160 to 4096x4096)\n";
        return 2;
      }
    } else {
      // With no names given the list stays empty, which selects every state.
      options.only.push_back(args[i]);
    }
  }
  // A --size given along with --shapes has no effect, as the loop below overwrites width and
  // height.
  if (!shapes) return RenderScreenStates(options, std::cout, std::cerr);
  const struct {
    int w, h;
  } kShapes[] = {{1080, 1920}, {1080, 2400}, {1080, 2520}, {1440, 1920}, {1920, 1080}};
  int failed = 0;
  for (const auto& shape : kShapes) {
    options.width = shape.w;
    options.height = shape.h;
    // For 1080 by 2400 the suffix is "-1080x2400"; without it each shape would write over the
    // files of the one before.
    options.suffix = "-" + std::to_string(shape.w) + "x" + std::to_string(shape.h);
    // The OR keeps an earlier failure while the remaining shapes are still rendered.
    failed |= RenderScreenStates(options, std::cout, std::cerr);
  }
  return failed;
}
