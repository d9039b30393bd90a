#include "update/disk_space.h"

#include <limits>

#include "platform/files/dos_files_drive.h"
#include "util/file_checks.h"
#include "util/number_text.h"

namespace zamp::update {

std::int64_t NeededSpace(std::string_view program_file, std::int32_t package_offset) {
  const std::int64_t size = util::FileSizeOf(program_file);
  return (size - package_offset) * 2;
}

bool EnoughSpace(std::int64_t needed) { return platform::DiskFree(0) >= needed; }

std::string NoSpaceText(std::int64_t needed) {
  // FormatNumber without zero fill is the plain decimal text; a figure
  // beyond its 32 bits is written the same way.
  const std::string figure =
      needed >= std::numeric_limits<std::int32_t>::min() && needed <= std::numeric_limits<std::int32_t>::max()
          ? util::FormatNumber(static_cast<std::int32_t>(needed), 8, false)
          : std::to_string(needed);
  return "We Need AT LEAST " + figure + " bytes of FREE disk space";
}

}  // namespace zamp::update
