// The authored asset files beside the levels: items, fairies, the lucky wheel
// and the picture table. The first byte picks the kind, the rest is the file;
// it is checked as `pathpair-tool check` does and loaded as the game loads it
// (the wheel's curve is then evaluated across its span).
#include <cmath>
#include <sstream>

#include "FuzzSupport.h"
#include "app/tool/ToolCommand.h"
#include "content/EconomyAssets.h"
#include "content/PictureTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  if (size == 0) return 0;
  static const char* const kNames[] = {"items.json", "fairies.json", "wheel.json", "pictures.json"};
  const int kind = data[0] % 4;
  const std::string path = fuzz::WriteInput(kNames[kind], data + 1, size - 1);
  std::ostringstream out, err;
  // The tool's check of a picture table also reads the whole level catalogue
  // (for the pictures it must hold); the table's own check is what is fuzzed.
  if (kind == 3)
    CheckPictureTable(path, 40);
  else
    RunTool({"check", path}, out, err);
  switch (kind) {
    case 0: LoadInventoryConfig(path); break;
    case 1: LoadFairyList(path); break;
    case 2: {
      const WheelConfig wheel = LoadWheelConfig(path);
      for (int i = 0; i <= 16; ++i)
        if (std::isnan(wheel.curve.Evaluate(static_cast<float>(i) / 16))) __builtin_trap();
      break;
    }
    default: LoadPictureTable(path); break;
  }
  return 0;
}
