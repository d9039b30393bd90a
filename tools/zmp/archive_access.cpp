#include "zmp/archive_access.h"

#include <cstdio>

#include "platform/dos_time.h"
#include "zmp/dos_names.h"
#include "zmp/reporting.h"

namespace zamp::zmp {
namespace {

// The archive module hands extracted bytes to a plain routine; this is where
// it passes them on.
MemberBytes* g_destination = nullptr;

void ToDestination(const std::uint8_t* block, std::size_t length) {
  if (g_destination != nullptr) g_destination->Take(block, length);
}

}  // namespace

bool ArchiveDosName(const std::string& host_path, std::string& dos) {
  std::string error;
  if (DosNameOf(host_path, dos, error)) return true;
  Error(host_path, error);
  return false;
}

archive::Status Directory::Read(const std::string& dos_name) {
  archive::FreeDirectory(list_);
  archive::ReadDirectory(dos_name, list_);
  return archive::ArchiveStatus;
}

bool MaskSelection::Build(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    auto one = std::make_unique<One>();
    one->text = text;
    if (!one->mask.Add(text)) {
      Error(text, "not enough memory for the mask");
      return false;
    }
    masks_.push_back(std::move(one));
  }
  return true;
}

bool MaskSelection::Select(std::string_view member_name) {
  bool selected = masks_.empty();
  for (auto& one : masks_) {
    if (one->mask.Matches(member_name)) {
      one->used = true;
      selected = true;
    }
  }
  return selected;
}

std::vector<std::string> MaskSelection::Unused() const {
  std::vector<std::string> unused;
  for (const auto& one : masks_) {
    if (!one->used) unused.push_back(one->text);
  }
  return unused;
}

archive::Status ExtractTo(const archive::MemberEntry& entry, MemberBytes& to) {
  archive::SetMemorySink(ToDestination);
  g_destination = &to;
  archive::ExtractMember(entry);
  g_destination = nullptr;
  return archive::ArchiveStatus;
}

std::string DateTimeText(std::uint16_t file_date, std::uint16_t file_time) {
  const platform::DosDateTime t =
      platform::UnpackDosDateTime((static_cast<std::uint32_t>(file_date) << 16) | file_time);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

}  // namespace zamp::zmp
