#pragma once
// Messages of zmp: errors and warnings on standard error, each starting with
// "zmp: " and the name it is about; archive statuses in words.
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/status.h"

namespace zamp::zmp {

// Every reason has one wording, whichever command meets it and whether the
// archive module, the host or zmp itself found it.

// A status of the archive module in words, with its number: "bad CRC (19962)".
std::string StatusText(archive::Status status);
// A host error (errno) in the same words: ENOENT is "file not found (2)",
// EISDIR "is a directory"; one without a DOS counterpart in the host's words.
std::string ErrnoWords(int error);
// Why a host path cannot be read as a file: empty for a regular file (links
// followed), else "file not found (2)", "path not found (3)", "access
// denied (5)", "is a directory" or "is not a regular file" (a named pipe, a
// device: opening it could wait for a writer forever).
std::string FileProblem(const std::string& host_path);
// Why the files of a host folder cannot be reached, as the file layer words
// it: "path not found (3)" for a folder that is missing or no folder,
// "access denied (5)" for one that may not be searched.
std::string FolderProblem(const std::string& host_dir);
// A snippet key as zmp shows it: eight hexadecimal digits, "0001A2B3".
std::string KeyText(std::uint32_t key);
// A count and its noun, the noun plural unless the count is 1: "1 member",
// "2 members".
std::string Count(std::size_t n, std::string_view noun);

// "zmp: <about>: <message>" on standard error ("zmp: <message>" without about).
void Error(std::string_view about, std::string_view message);
void Warning(std::string_view about, std::string_view message);

}  // namespace zamp::zmp
