#pragma once
// The update run's state, kept for the whole run and shared by the steps
// that change the collection.
#include <string>

#include "archive/member_list.h"

namespace zamp::update {

// The collection directory the user confirmed (a DOS path, at most 79
// characters). Every archive the run reads or changes lies in it.
extern std::string CollectionDir;

// The second member list, into which each examined category archive is read
// (sort mode 0). Made by the run; null before.
extern archive::MemberList* TargetList;

// The package member being processed (an entry of the package's list), or
// null between members.
extern const archive::MemberEntry* CurrentMember;

}  // namespace zamp::update
