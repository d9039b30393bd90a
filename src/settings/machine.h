#pragma once
// What the settings module reads of the machine besides the screen: the
// video adapter class and the BIOS equipment word. A terminal always looks
// like a VGA adapter with three printers; tests put other answers in here to
// act as a CGA machine or one with two printers.
#include <cstdint>

namespace zamp::settings {

struct MachineQueries {
  std::uint8_t (*adapter_type)();     // ui::AdapterType
  std::uint16_t (*equipment_word)();  // platform::EquipmentWord
};

// The queries in use; the real ones unless a test replaced them.
MachineQueries& Machine();
// Puts the real queries back.
void ResetMachine();

}  // namespace zamp::settings
