#pragma once
// Archives put together byte by byte, for members no honest writer makes:
// names with directories, "..", device names or control bytes. Members are
// stored (method "-zm0-") with a correct CRC and header checksum.
#include <cstdint>
#include <string>
#include <vector>

#include "archive/crc16.h"
#include "archive/member_header.h"
#include "archive/trailer.h"

namespace zamp::zmp::testing {

struct RawMember {
  std::string name;
  std::string data;
  std::uint32_t key = 0;
};

inline std::string RawArchive(const std::vector<RawMember>& members, const std::string& title = "RAW") {
  std::string file;
  for (const RawMember& m : members) {
    archive::MemberHeader h;
    h.name = m.name;
    h.SetHeaderSize(static_cast<std::uint8_t>(187 + m.name.size()));
    h.SetMethod("-zm0-");
    h.SetPackedSize(static_cast<std::uint32_t>(m.data.size()));
    h.SetUnpackedSize(static_cast<std::uint32_t>(m.data.size()));
    h.SetFileDate(static_cast<std::uint16_t>((15 << 9) | (2 << 5) | 14));  // 1995-02-14
    h.SetFileTime(static_cast<std::uint16_t>((10 << 11) | (30 << 5) | 10));  // 10:30:20
    h.SetKey(m.key);
    h.SetCategoryFile(archive::CategoryText("RAW.ZMP"));
    h.data_crc = archive::Crc16Update(0, reinterpret_cast<const std::uint8_t*>(m.data.data()), m.data.size());
    h.UpdateSum();
    std::vector<std::uint8_t> bytes(h.DiskSize());
    h.Serialize(bytes.data());
    file.append(bytes.begin(), bytes.end());
    file += m.data;
  }
  file.push_back(static_cast<char>(archive::kEndMarker));
  archive::ArchiveTrailer t = archive::ArchiveTrailer::Defaults();
  t.SetTitle(archive::TitleText(title));
  t.SetMemberCount(static_cast<std::uint16_t>(members.size()));
  file.append(t.raw.begin(), t.raw.end());
  return file;
}

}  // namespace zamp::zmp::testing
