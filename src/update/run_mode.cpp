#include "update/run_mode.h"

namespace zamp::update {

RunMode Mode;

namespace {
ChangeReport* g_report = nullptr;
}  // namespace

void SetChangeReport(ChangeReport* report) { g_report = report; }
ChangeReport* Changes() { return g_report; }

}  // namespace zamp::update
