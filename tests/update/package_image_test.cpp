#include "update/package_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/run_time/memory.h"
#include "platform/files/temp_drive.h"

namespace zamp::update {
namespace {

using Bytes = std::string;

// Grows the buffer with zeros when the field ends past it, so headers can be written in pieces.
// Little-endian puts the low byte first: 300 (0x012C) in 2 bytes becomes 2C 01, and 01 2C when
// big_endian is set.
void Put(Bytes& b, std::size_t at, std::uint64_t value, int width, bool big_endian = false) {
  if (b.size() < at + static_cast<std::size_t>(width)) b.resize(at + static_cast<std::size_t>(width), '\0');
  for (int i = 0; i < width; ++i) {
    const int shift = 8 * (big_endian ? width - 1 - i : i);
    b[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> shift) & 0xFF);
  }
}

// The image length is pages * 512, less the unused part of the last page; last_page 0 means that
// page is full. So (0, 100) gives 51200, and (300, 100) gives 99 * 512 + 300 = 50988.
Bytes MzHeader(std::uint16_t last_page, std::uint16_t pages) {
  Bytes b(kMzHeaderSize, '\0');
  b[0] = 'M';
  b[1] = 'Z';
  Put(b, 2, last_page, 2);
  Put(b, 4, pages, 2);
  return b;
}

// Becomes the file offset and file size of one program header; the segment ends at their sum.
struct Segment {
  std::uint64_t offset, size;
};

// A minimal ELF file of `file_size` bytes: header, program headers for the
// segments right after it, and a section header table at `shoff` (none at 0).
Bytes Elf(bool is64, bool big_endian, std::vector<Segment> segments, std::uint64_t shoff,
          std::uint16_t shnum, std::size_t file_size) {
  const std::size_t header = is64 ? 64 : 52;
  // Entry sizes are fixed by the ELF class. With a 64-byte header, the second 64-bit program
  // header starts at 64 + 56 = 120.
  const std::size_t phentsize = is64 ? 56 : 32;
  Bytes b(header, '\0');
  b[0] = 0x7F;
  b[1] = 'E';
  b[2] = 'L';
  b[3] = 'F';
  b[4] = is64 ? 2 : 1;
  b[5] = big_endian ? 2 : 1;
  const int word = is64 ? 8 : 4;
  Put(b, is64 ? 32 : 28, segments.empty() ? 0 : header, word, big_endian);  // e_phoff
  Put(b, is64 ? 40 : 32, shoff, word, big_endian);                          // e_shoff
  Put(b, is64 ? 54 : 42, phentsize, 2, big_endian);
  Put(b, is64 ? 56 : 44, segments.size(), 2, big_endian);
  Put(b, is64 ? 58 : 46, is64 ? 64 : 40, 2, big_endian);
  Put(b, is64 ? 60 : 48, shnum, 2, big_endian);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const std::size_t at = header + i * phentsize;
    Put(b, at, 1, 4, big_endian);  // PT_LOAD
    // The 64-bit layout keeps its flags word right after the type, which moves the file offset to
    // 8; the 32-bit layout has the offset directly at 4.
    Put(b, at + (is64 ? 8 : 4), segments[i].offset, word, big_endian);
    Put(b, at + (is64 ? 32 : 16), segments[i].size, word, big_endian);
    // Writing the entry's last byte extends the buffer to a complete entry even though the fields
    // after the file size are left zero.
    Put(b, at + phentsize - 1, 0, 1);
  }
  // Section headers are never written, only their position and count, so the table itself is
  // zeros. A file_size short of the declared table or segment gives a damaged image.
  b.resize(file_size, '\0');
  return b;
}

TEST(ImageSize, MeasuresMzImagesByTheirPageCount) {
  struct Case {
    const char* what;
    Bytes header;
    std::size_t file_size;
    std::int32_t offset;
    bool appended;
  } cases[] = {
      {"full last page", MzHeader(0, 100), 60000, 51200, true},
      {"300 bytes in the last page", MzHeader(300, 100), 60000, 50988, true},
      {"nothing appended", MzHeader(300, 100), 50988, 50988, false},
      {"header claims more than the file", MzHeader(0, 100), 40000, 40000, false},
      {"zero pages", MzHeader(100, 0), 1000, 1000, false},
      {"shorter than the header is no MZ image", Bytes("MZ"), 2, 0, true},
  };
  for (const Case& c : cases) {
    testing::TempDrive drive;
    Bytes file = c.header;
    file.resize(c.file_size, 'p');
    drive.MakeFile("PROG.EXE", file);
    // Starting at -1 exposes an output that the call leaves unset, since 0 is an expected offset
    // in one case.
    std::int32_t size = -1, offset = -1;
    const bool appended = ImageSize("C:\\PROG.EXE", size, offset);
    EXPECT_EQ(size, static_cast<std::int32_t>(c.file_size)) << c.what;
    EXPECT_EQ(offset, c.offset) << c.what;
    EXPECT_EQ(appended, c.appended) << c.what;
  }
}

TEST(ImageSize, MeasuresElfImagesBySectionTableAndLastSegment) {
  struct Case {
    const char* what;
    Bytes image;
    std::int32_t offset;
  } cases[] = {
      // Section headers at 4000, 10 of 64 bytes: the image ends at 4640.
      {"64-bit, section table last", Elf(true, false, {{0, 3000}}, 4000, 10, 4640), 4640},
      {"64-bit, segment beyond the section table", Elf(true, false, {{0, 1000}, {4096, 2000}}, 2000, 3, 6096), 6096},
      {"32-bit big-endian", Elf(false, true, {{0, 500}, {512, 700}}, 1300, 5, 1500), 1500},
      {"no section table", Elf(true, false, {{0, 2500}}, 0, 0, 2500), 2500},
  };
  for (const Case& c : cases) {
    testing::TempDrive drive;
    drive.MakeFile("ZAMP9502", c.image);
    std::int32_t size = 0, offset = 0;
    EXPECT_FALSE(ImageSize("C:\\ZAMP9502", size, offset)) << c.what;
    EXPECT_EQ(offset, c.offset) << c.what;
    EXPECT_EQ(MeasureImage("C:\\ZAMP9502").kind, ImageKind::kElf) << c.what;

    // The same image with 7 more bytes: the offset must stay put while the size grows and the
    // result turns true.
    drive.MakeFile("ZAMP9502", c.image + "PACKAGE");
    EXPECT_TRUE(ImageSize("C:\\ZAMP9502", size, offset)) << c.what;
    EXPECT_EQ(offset, c.offset) << c.what;
    EXPECT_EQ(size, static_cast<std::int32_t>(c.image.size() + 7)) << c.what;
  }
}

TEST(ImageSize, ElfWhoseTablesLieBeyondTheFileHasNothingAppended) {
  testing::TempDrive drive;
  // The section table would end at 5000 + 4 * 64 = 5256, past the 1007 bytes present, so the whole
  // file counts as image, including the text added to it.
  drive.MakeFile("ZAMP9502", Elf(true, false, {{0, 900}}, 5000, 4, 1000) + "PACKAGE");
  std::int32_t size = 0, offset = 0;
  EXPECT_FALSE(ImageSize("C:\\ZAMP9502", size, offset));
  EXPECT_EQ(offset, 1007);
  // Here the second segment is at fault: 800 + 100000 lies past the 1000 bytes.
  drive.MakeFile("ZAMP9502", Elf(true, false, {{0, 900}, {800, 100000}}, 0, 0, 1000));
  EXPECT_FALSE(ImageSize("C:\\ZAMP9502", size, offset));
  EXPECT_EQ(offset, 1000);
  // Table offsets far beyond any seek, one wrapping round when the entry's
  // size is added: still a damaged image of the file's size, not a failed read.
  Bytes far = Elf(true, false, {{0, 900}}, 0, 0, 1000);
  Put(far, 32, 0x3B00000000000040u, 8);  // e_phoff
  drive.MakeFile("ZAMP9502", far);
  EXPECT_FALSE(ImageSize("C:\\ZAMP9502", size, offset));
  EXPECT_EQ(size, 1000);
  EXPECT_EQ(offset, 1000);
  // Adding a 64-byte entry to this offset wraps to 48, which is inside the 1000 bytes, so a bounds
  // check on the sum alone would accept it.
  Bytes wrapping = Elf(true, false, {}, 0xFFFFFFFFFFFFFFF0u, 0, 1000);  // 0 sections: the count is in entry 0
  drive.MakeFile("ZAMP9502", wrapping);
  EXPECT_FALSE(ImageSize("C:\\ZAMP9502", size, offset));
  EXPECT_EQ(size, 1000);
  EXPECT_EQ(offset, 1000);
}

TEST(ImageSize, RealExecutableCarriesWhatIsAppended) {
  testing::TempDrive drive;
  std::ifstream in("/proc/self/exe", std::ios::binary);
  const Bytes self{std::istreambuf_iterator<char>(in), {}};
  // Guards against an empty or failed read, which would make the comparisons below meaningless.
  ASSERT_GT(self.size(), 1000u);
  drive.MakeFile("PROG", self);
  std::int32_t size = 0, offset = 0;
  EXPECT_FALSE(ImageSize("C:\\PROG", size, offset));
  EXPECT_EQ(offset, static_cast<std::int32_t>(self.size()));
  drive.MakeFile("PROG", self + "appended package bytes");
  EXPECT_TRUE(ImageSize("C:\\PROG", size, offset));
  EXPECT_EQ(offset, static_cast<std::int32_t>(self.size()));
}

TEST(ImageSize, FileThatIsNeitherIsWhollyPackageAndMissingFileIsNothing) {
  testing::TempDrive drive;
  drive.MakeFile("PLAIN.DAT", "just some archive bytes");
  std::int32_t size = -1, offset = -1;
  EXPECT_TRUE(ImageSize("C:\\PLAIN.DAT", size, offset));
  EXPECT_EQ(size, 23);
  EXPECT_EQ(offset, 0);

  // The outputs still hold 23 from the call above, so this also shows that a missing file resets
  // the size to 0.
  EXPECT_FALSE(ImageSize("C:\\MISSING.EXE", size, offset));
  EXPECT_EQ(size, 0);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(MeasureImage("C:\\MISSING.EXE").status, 2);
}

// The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0 but byte 256 is 1. A
// block copied twice or from the wrong place therefore shows up in the comparison.
Bytes Pattern(std::size_t n) {
  Bytes b(n, '\0');
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return b;
}

TEST(CopyPayload, CopiesEverythingFromTheOffsetWhateverTheBufferSize) {
  const std::size_t image = 1000;
  // Payload sizes around the buffer size: an exact multiple ends with a read of 0 bytes.
  for (const std::size_t payload : {std::size_t{0}, std::size_t{1}, std::size_t{kCopyBufferSize},
                                    std::size_t{2 * kCopyBufferSize + 5}}) {
    for (const std::uint32_t budget : {0u, 4096u}) {  // 0: no budget
      testing::TempDrive drive;
      const Bytes content = Pattern(image + payload);
      drive.MakeFile("PROG.EXE", content);
      // The old file is longer than the 0 and 1 byte payloads, so a copy that failed to truncate
      // it would leave a visible tail.
      drive.MakeFile("OUT.DDD", "an older package, replaced");
      std::uint16_t failure = 1;
      bool ok = false;
      if (budget != 0) {
        // The limit lives only for this block, so reading the result back and comparing it happen
        // after it has gone.
        platform::ScopedMemoryBudget limit(budget);
        ok = CopyPayload("C:\\PROG.EXE", "C:\\OUT.DDD", static_cast<std::int32_t>(image), &failure);
      } else {
        ok = CopyPayload("C:\\PROG.EXE", "C:\\OUT.DDD", static_cast<std::int32_t>(image), &failure);
      }
      EXPECT_TRUE(ok) << payload << " bytes, budget " << budget;
      EXPECT_EQ(failure, 0) << payload;
      EXPECT_EQ(drive.Read("OUT.DDD"), content.substr(image)) << payload << " bytes, budget " << budget;
    }
  }
}

TEST(CopyPayload, ReportsFailures) {
  testing::TempDrive drive;
  drive.MakeFile("PROG.EXE", Pattern(5000));
  std::uint16_t failure = 0;
  EXPECT_FALSE(CopyPayload("C:\\NONE.EXE", "C:\\OUT.DDD", 0, &failure));
  EXPECT_EQ(failure, 2);
  // A source that cannot be opened must not leave an empty destination behind.
  EXPECT_FALSE(drive.Exists("OUT.DDD"));

  EXPECT_FALSE(CopyPayload("C:\\PROG.EXE", "C:\\NODIR\\OUT.DDD", 0, &failure));
  EXPECT_EQ(failure, 3);

  {
    // Here 0 is a real limit, unlike the loop value in the test above, where 0 skips the budget
    // altogether.
    platform::ScopedMemoryBudget nothing(0);
    EXPECT_FALSE(CopyPayload("C:\\PROG.EXE", "C:\\OUT.DDD", 0, &failure));
    EXPECT_EQ(failure, 8);
  }
  EXPECT_FALSE(CopyPayload("C:\\PROG.EXE", "C:\\OUT.DDD", -1, &failure));
  EXPECT_NE(failure, 0);
}

}  // namespace
}  // namespace zamp::update
