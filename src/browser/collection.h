#pragma once
// The collection as the browser lists it: every *.ZMP file of the collection
// directory with what its trailer says, found without reading the members.
//
// An archive's title and count come from its trailer (the title the update
// program wrote, the count it recorded). An archive without a trailer (a cut
// file) gets its category's title from the category table and is counted by
// reading its member headers; one whose headers do not read to the end is
// damaged, and keeps the status that says why. A *.ZMP file in which no
// member header is found (a text, a program) is listed as no archive.
#include <string>
#include <string_view>
#include <vector>

#include "archive/status.h"

namespace zamp::browser {

enum class CategoryKind {
  kArchive,     // opens; title and count known
  kDamaged,     // opens, but its members or trailer are damaged: `status`
  kNotArchive,  // no member header where an archive has its first one
  kUnreadable,  // cannot be opened at all (access denied, ...): `status`
};

struct Category {
  std::string name;  // the DOS file name, "CRC.ZMP"
  std::string path;  // its DOS path in the collection directory
  CategoryKind kind = CategoryKind::kArchive;
  std::string title;           // the trailer's, else the category table's
  int count = -1;              // members; -1 when unknown
  archive::Status status = 0;  // why a damaged or unreadable file is so
};

// The *.ZMP files of `dir` (a DOS directory, with or without its trailing
// "\") in name order. Empty when there are none or dir is no directory.
std::vector<Category> ReadCollection(std::string_view dir);

// True when `dir` holds at least one *.ZMP file.
bool HoldsCollection(std::string_view dir);

// Why `dir` is no collection, for a message box: no *.ZMP file in it (or no
// such folder), or the folder cannot be read (access denied).
std::string NoCollectionText(std::string_view dir);

}  // namespace zamp::browser
