#pragma once
// Messages of zmp: errors and warnings on standard error, each starting with
// "zmp: " and the name it is about; archive statuses in words.
#include <string>
#include <string_view>

#include "archive/status.h"

namespace zamp::zmp {

// A status of the archive module in words, with its number: "bad CRC (19962)".
std::string StatusText(archive::Status status);

// "zmp: <about>: <message>" on standard error ("zmp: <message>" without about).
void Error(std::string_view about, std::string_view message);
void Warning(std::string_view about, std::string_view message);

}  // namespace zamp::zmp
