/*
 * Storage for the run's shared state, empty or null at start.
 */
#include "update/run_state.h"

namespace zamp::update {

std::string CollectionDir;
archive::MemberList* TargetList = nullptr;
const archive::MemberEntry* CurrentMember = nullptr;

}  // namespace zamp::update
