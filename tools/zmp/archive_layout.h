#pragma once
// The layout of an archive file, as zmp t checks it beyond the member list:
// nothing but a program stands before the first member header, every
// member's data lies inside the file, and the EndMarker is followed by
// exactly one 129-byte trailer that ends the file.
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.h"

namespace zamp::zmp {

struct LayoutReport {
  // Why the bytes before the first header are wrong; empty when there are
  // none or they begin as a program (an update program carries its package).
  std::string prefix;
  // The members whose data runs past the end of the file.
  std::vector<const archive::MemberEntry*> outside;
  // What is wrong between the last member and the end of the file; empty
  // when the EndMarker and one trailer end it, or when the member list
  // stopped at a damaged header (what follows it is unknown).
  std::string end;
};

// Checks the open archive's layout against its member list (read with
// `list_status`). False with `error` when the file cannot be read.
bool CheckLayout(const std::string& dos_name, const archive::MemberList& list, archive::Status list_status,
                 LayoutReport& report, std::string& error);

// True when the file begins as an executable image (MZ or ELF).
bool StartsAsProgram(const std::string& dos_name);

}  // namespace zamp::zmp
