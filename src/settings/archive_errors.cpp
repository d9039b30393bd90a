/*
 * Turns a 16-bit archive status into wording and, for a failure, into the end of the program. The
 * functions choose by the status modulo 10000, so a leading ten-thousands digit does not change
 * which entry or case is taken. ReportArchiveStatus sends a non-zero remainder through
 * ArchiveFatalText, which falls back on ArchiveErrorText and its table, and hands the wording to
 * Fatal, which does not return.
 */
#include "settings/archive_errors.h"

#include "util/number_text.h"

namespace zamp::settings {
namespace {

struct ErrorText {
  std::uint16_t code;  // the status modulo 10000
  std::string_view text;
};

// Operating-system and run-time library codes, then the archive module's own.
constexpr ErrorText kErrorTexts[] = {
    {0, "Ok"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {8, "Insufficient memory"},
    {15, "Invalid drive"},
    {18, "No more files"},
    {100, "Attempt to read beyond end of file"},
    {101, "Disk is full"},
    {102, "File not Assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid format for packed window"},
    {150, "Disk is write-protected"},
    {151, "Unknown disk unit"},
    {152, "Drive is not ready"},
    {153, "Unknown command"},
    {154, "Data error"},
    {155, "Bad request structure length"},
    {156, "Seek error"},
    {157, "Unknown media type"},
    {158, "Disk sector not found"},
    {159, "Printer is out of paper"},
    {160, "Device write error"},
    {161, "Device read error"},
    {162, "General failure"},
    {9902, "Cancel requested"},
    {9905, "Directory not found"},
    {9906, "No files in ZAMP file"},
    {9908, "End of file found"},
    {9910, "File was renamed"},
    {9911, "file already exists"},
    {9912, "ZAMP Header has bad file size"},
    {9913, "ZAMP Header has bad date/time"},
    {9915, "Incorrect CRC or checksum detected"},
    {9916, "No search mask specified"},
    {9917, "No filename specified"},
    {9960, "Unknown compression method"},
    {9961, "Cannot extract, file is encrypted"},
    {9962, "Bad CRC, file is probably corrupted"},
    {9963, "Unable to create output file"},
    {9964, "Bad archive file format"},
    {9965, "Not an LZH file"},
    {9966, "Not a ZIP file"},
};

constexpr std::uint16_t kCodeModulus = 10000;

}  // namespace

// Searches the table from its start: 10002 leaves 2 and gives "File not found".
std::string ArchiveErrorText(std::uint16_t status) {
  const std::uint16_t code = status % kCodeModulus;
  for (const ErrorText& e : kErrorTexts) {
    if (e.code == code) return std::string(e.text);
  }
  // The whole status is shown, not the remainder: 12345 finds no entry for 2345 and is reported as
  // 12345.
  return "Unknown error code " + util::FormatNumber(status, 4, true);
}

std::string ArchiveFatalText(std::uint16_t status) {
  switch (status % kCodeModulus) {
    case 0: return {};
    case 8: return "ERROR : out of memory";
    case 9964:
    case 9965: return "ERROR : BAD ZAMP file format";
    // Passes the whole status on, so that an unknown code keeps its leading digit in the message.
    default: return "ERROR : ZAMP file. " + ArchiveErrorText(status);
  }
}

// 10000 or 20000 returns just as 0 does, so the empty text of ArchiveFatalText is not shown from
// here.
void ReportArchiveStatus(std::uint16_t status) {
  if (status % kCodeModulus == 0) return;
  Fatal(ArchiveFatalText(status));
}

}  // namespace zamp::settings
