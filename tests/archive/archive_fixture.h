#pragma once
// A temporary drive C: with helpers to build archives and read them back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive.h"
#include "platform/files/temp_drive.h"

namespace zamp::archive::testing {

// What the memory sink received since the last Take().
class SinkRecorder {
 public:
  static void Sink(const std::uint8_t* block, std::size_t length) {
    Bytes().append(reinterpret_cast<const char*>(block), length);
    Blocks().push_back(length);
  }
  static std::string Take() {
    std::string out;
    out.swap(Bytes());
    Blocks().clear();
    return out;
  }
  static std::vector<std::size_t>& Blocks() {
    static std::vector<std::size_t> blocks;
    return blocks;
  }

 private:
  static std::string& Bytes() {
    static std::string bytes;
    return bytes;
  }
};

struct Member {
  std::string name;
  std::string data;
  bool operator==(const Member&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Member& m) {
  return os << m.name << " (" << m.data.size() << " bytes)";
}

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseArchive();
    SetMemorySink(&SinkRecorder::Sink);
    SetHeaderFiller(nullptr);
    ClearArchiveOption(0xFFFF);
    SinkRecorder::Take();
  }
  void TearDown() override { CloseArchive(); }

  // A new archive holding the files, added one by one, with its trailer.
  Status Build(const std::string& archive, const std::vector<Member>& files, std::string_view title = "TEST TITLE") {
    CreateArchive(archive);
    if (ArchiveStatus != kOk) return ArchiveStatus;
    bool first = true;
    for (const Member& f : files) {
      drive_.MakeFile(f.name, f.data);
      if (!first) OpenArchive(archive);
      first = false;
      AddFile(f.name);
      CloseArchive();
      if (ArchiveStatus != kOk) return ArchiveStatus;
    }
    OpenArchive(archive);
    ArchiveTrailer t = ArchiveTrailer::Defaults();
    t.SetTitle(TitleText(title));
    WriteTrailer(t, static_cast<std::uint16_t>(files.size()));
    CloseArchive();
    return ArchiveStatus;
  }

  // Every member extracted, in file order; the first failing status in `status`.
  std::vector<Member> Contents(const std::string& archive, Status* status = nullptr) {
    std::vector<Member> out;
    MemberList list;
    ReadDirectory(archive, list);
    Status first = ArchiveStatus;
    for (MemberEntry* e = list.first; e; e = e->next) {
      ExtractMember(*e);
      if (first == kOk) first = ArchiveStatus;
      out.push_back({e->header.name.str(), SinkRecorder::Take()});
    }
    FreeDirectory(list);
    if (status) *status = first;
    return out;
  }

  zamp::testing::TempDrive drive_;
};

}  // namespace zamp::archive::testing
