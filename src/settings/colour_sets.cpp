/*
 * Translates between set names and attribute sets, and keeps the current set in the shared
 * settings record. Loading looks up a name and applies its set, screens then fetch attributes by
 * number, and saving turns the first attribute back into a name.
 */
#include "settings/colour_sets.h"

#include "platform/screen/video.h"
#include "settings/browser_settings.h"
#include "settings/machine.h"
#include "ui/screen_writer.h"

namespace zamp::settings {
namespace {

struct NamedSet {
  std::string_view name;
  const ColourSet* set;
};

// In the order the written name is looked for by colour 1.
constexpr NamedSet kNamedSets[] = {
    {"LIGHTGRAY", &kLightGraySet}, {"BLUE", &kBlueSet},       {"CYAN", &kCyanSet},
    {"RED", &kRedSet},             {"MAGENTA", &kMagentaSet}, {"GREEN", &kGreenSet},
};

// The BIOS video mode byte (segment 40h, offset 49h) of the monochrome mode.
constexpr std::uint8_t kBiosMonoMode = 7;

}  // namespace

const ColourSet* ColourSetNamed(std::string_view name) {
  for (const NamedSet& n : kNamedSets) {
    if (n.name == name) return n.set;
  }
  return nullptr;
}

std::string_view ColourSetName(std::uint8_t colour1) {
  for (const NamedSet& n : kNamedSets) {
    // The six first attributes all differ, so one byte identifies a set; the monochrome set's 70h
    // matches none and gives an empty name.
    if ((*n.set)[0] == colour1) return n.name;
  }
  return {};
}

bool DisplayIsMonochrome() {
  const std::uint8_t adapter = Machine().adapter_type();
  if (adapter == ui::kAdapterEgaMono || adapter == ui::kAdapterVgaMono ||
      adapter == ui::kAdapterMcgaMono) {
    return true;
  }
  // Masking keeps higher bits from hiding the mode: 0107h still counts as 7.
  return (platform::VideoMode & 0xFF) == kBiosMonoMode;
}

void ApplyColourSet(const ColourSet& set) {
  Settings.ColourSet = DisplayIsMonochrome() ? kMonochromeSet : set;
  // The list takes the sort order as it is now; a later change needs another call.
  if (PackageList != nullptr) PackageList->sort_mode = static_cast<archive::SortMode>(Settings.SortOrder);
}

std::uint8_t Colour(int n) {
  if (n < 1 || n > static_cast<int>(Settings.ColourSet.size())) return Settings.ColourSet[0];
  return Settings.ColourSet[static_cast<std::size_t>(n - 1)];
}

}  // namespace zamp::settings
