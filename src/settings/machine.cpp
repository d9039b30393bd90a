/*
 * Keeps one replaceable set of machine queries; callers get a reference, so an assignment through
 * it holds for everyone until the reset.
 */
#include "settings/machine.h"

#include "platform/screen/video.h"
#include "ui/screen_writer.h"

namespace zamp::settings {
namespace {

MachineQueries Real() { return {ui::AdapterType, platform::EquipmentWord}; }

MachineQueries g_machine = Real();

}  // namespace

MachineQueries& Machine() { return g_machine; }

void ResetMachine() { g_machine = Real(); }

}  // namespace zamp::settings
