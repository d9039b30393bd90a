/*
 * Reduces a package member's category to a bare file name and joins such names to the collection
 * directory. CategoryFileOf rejects with "", which StageDryRun tests before it asks
 * CollectionArchivePath for a path. That join reads the shared CollectionDir at each call, so
 * paths made after StageDryRun lead to the copies.
 */
#include "update/collection_path.h"

#include <array>

#include "archive/archive.h"
#include "settings/archive_errors.h"
#include "update/run_state.h"
#include "update/update_run.h"
#include "util/case_tables.h"
#include "util/paths.h"
#include "util/text_fit.h"

namespace zamp::update {

bool IsDeviceName(std::string_view name) {
  static constexpr std::array<std::string_view, 11> kDevices = {
      "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"};
  // The cut is at the first dot, so "con.a.zmp" gives "CON" and matches; without a dot the whole
  // name is compared.
  const std::string base = util::UpperText(name.substr(0, name.find('.')));
  for (const std::string_view device : kDevices) {
    if (base == device) return true;
  }
  return false;
}

std::string CategoryFileOf(const archive::MemberEntry& member) {
  const std::string name = util::StripBoth(util::FileNameOnly(member.header.CategoryFile().view()));
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("?*") != std::string::npos) {
    return "";
  }
  // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
  // without the cast.
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return "";
  }
  if (name.find('.') == std::string::npos || IsDeviceName(name)) return "";
  return name;
}

std::string CollectionArchivePath(std::string_view archive_name) {
  const std::string joined = util::JoinPath(CollectionDir, archive_name);
  // For "crc.zmp" the path must end in "\CRC.ZMP". The length is tested first: on an empty join
  // the subtraction would wrap and compare would throw.
  const std::string tail = "\\" + util::UpperText(archive_name);
  if (joined.size() < tail.size() ||
      util::UpperText(joined).compare(joined.size() - tail.size(), tail.size(), tail) != 0) {
    settings::Fatal(PathTooLongText(archive_name));
  }
  return joined;
}

}  // namespace zamp::update
