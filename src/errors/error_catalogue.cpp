/*
 * Turns a 16-bit error number into a description and a locus, and fetches the operating system's
 * own account of its last failure. Descriptions come from a table searched from the top, while
 * loci come from separate range tests, so a new code that needs both has to be added in both
 * places. StartErrorCatalogue has to run before ExtendedError can deliver anything, because it
 * records the version checked there. RunErrorDialog combines the parts: it asks the system about
 * codes below 98, takes the text from the table, and falls back on ErrorLocus when the system
 * named no locus.
 */
#include "errors/error_catalogue.h"

#include <array>
#include <string_view>

#include "platform/files/dos_files_error.h"
#include "util/number_text.h"

namespace zamp::errors {
namespace {

// One entry: the codes first to last, and up to two more codes with the same text.
struct Entry {
  // The range includes both ends; an entry for a single code repeats it in first and last.
  std::uint16_t first;
  std::uint16_t last;
  // 0 here or in and_also means that the place is unused. The two serve codes that lie apart from
  // the range, such as 10100 and 10356 beside 10090.
  std::uint16_t also;
  std::uint16_t and_also;
  std::string_view text;

  // The tests against 0 keep unused places from matching code 0, which would otherwise get the
  // text of the first entry instead of the unknown-error text. For code 10040 the range 10030 to
  // 10030 fails and also matches.
  constexpr bool Holds(std::uint16_t code) const {
    return (code >= first && code <= last) || (also != 0 && code == also) ||
           (and_also != 0 && code == and_also);
  }
};

// Searched in this order; the first entry that holds the code gives its text.
constexpr std::array kCatalogue = std::to_array<Entry>({
    // Operating-system errors.
    {1, 1, 0, 0, "Invalid DOS Function Number"},
    {2, 2, 0, 0, "File not found "},
    {3, 3, 0, 0, "Path not found "},
    {4, 4, 0, 0, "Too many open files "},
    {5, 5, 0, 0, "File access denied "},
    {6, 6, 0, 0, "Invalid file handle "},
    {7, 7, 0, 0, "Memory Control Block Destroyed"},
    {8, 8, 0, 0, "Not Enough Memory"},
    {9, 9, 0, 0, "Invalid Memory Block Address"},
    {10, 10, 0, 0, "Environment Scrambled"},
    {11, 11, 0, 0, "Bad Program EXE File"},
    {12, 12, 0, 0, "Invalid file access mode"},
    {13, 13, 0, 0, "Invalid Data"},
    {14, 14, 0, 0, "Unknown Unit"},
    {15, 15, 0, 0, "Invalid drive number "},
    {16, 16, 0, 0, "Cannot remove current directory"},
    {17, 17, 0, 0, "Cannot rename across drives"},
    {18, 18, 0, 0, "Disk Read/Write Error"},
    {19, 19, 0, 0, "Disk Write-Protected"},
    {20, 20, 0, 0, "Unknown Unit"},
    {21, 21, 0, 0, "Drive Not Ready"},
    {22, 22, 0, 0, "Unknown Command"},
    {23, 23, 0, 0, "Data CRC Error"},
    {24, 24, 0, 0, "Bad Request Structure Length"},
    {25, 25, 0, 0, "Seek Error"},
    {26, 26, 0, 0, "Unknown Media Type"},
    {27, 27, 0, 0, "Sector Not Found"},
    {28, 28, 0, 0, "Printer Out Of Paper"},
    {29, 29, 0, 0, "Disk Write Error"},
    {30, 30, 0, 0, "Disk Read Error"},
    {31, 31, 0, 0, "General Failure"},
    {32, 32, 0, 0, "Sharing Violation"},
    {33, 33, 0, 0, "Lock Violation"},
    {34, 34, 0, 0, "Invalid Disk Change"},
    {35, 35, 0, 0, "File Control Block Gone"},
    {36, 36, 0, 0, "Sharing Buffer Exceeded"},
    // Network errors of the operating system.
    {50, 50, 0, 0, "Unsupported Network Request"},
    {51, 51, 0, 0, "Remote Machine Not Listening"},
    {52, 52, 0, 0, "Duplicate Network Name"},
    {53, 53, 0, 0, "Network Name NOT Found"},
    {54, 54, 0, 0, "Network BUSY"},
    {55, 55, 0, 0, "Device No Longer Exists On NETWORK"},
    {56, 56, 0, 0, "NetBIOS Command Limit Exceeded"},
    {57, 57, 0, 0, "Adapter Hardware ERROR"},
    {58, 58, 0, 0, "Incorrect Response From NETWORK"},
    {59, 59, 0, 0, "Unexpected NETWORK Error"},
    {60, 60, 0, 0, "Remote Adapter Incompatible"},
    {61, 61, 0, 0, "Print QUEUE FULL"},
    {62, 62, 0, 0, "No space For Print File"},
    {63, 63, 0, 0, "Print File Cancelled"},
    {64, 64, 0, 0, "Network Name Deleted"},
    {65, 65, 0, 0, "Network Access Denied"},
    {66, 66, 0, 0, "Incorrect Network Device Type"},
    {67, 67, 0, 0, "Network Name Not Found"},
    {68, 68, 0, 0, "Network Name Limit Exceeded"},
    {69, 69, 0, 0, "NetBIOS session limit exceeded"},
    {70, 70, 0, 0, "Filer Sharing temporarily paused"},
    {71, 71, 0, 0, "Network Request Not Accepted"},
    {72, 72, 0, 0, "Print or Disk File Paused"},
    {80, 80, 0, 0, "File Already Exists"},
    {82, 82, 0, 0, "Cannot Make Directory"},
    {83, 83, 0, 0, "Fail On Critical Error"},
    {84, 84, 0, 0, "Too Many Redirections"},
    {85, 85, 0, 0, "Duplicate Redirection"},
    {86, 86, 0, 0, "Invalid Password"},
    {87, 87, 0, 0, "Invalid Parameter"},
    {88, 88, 0, 0, "Network Device Fault"},
    {89, 89, 0, 0, "Function Not Supported By NETWORK"},
    {90, 90, 0, 0, "Required Component NOT Installed"},
    {94, 94, 0, 0, "EMS Memory Swap Error"},
    // Run-time library input/output errors and critical errors.
    {98, 98, 0, 0, "Disk Full"},
    {100, 100, 0, 0, "Disk read error"},
    {101, 101, 0, 0, "Disk write error"},
    {102, 102, 0, 0, "File not assigned"},
    {103, 103, 0, 0, "File not open"},
    {104, 104, 0, 0, "File not open for input"},
    {105, 105, 0, 0, "File not open for output"},
    {106, 106, 0, 0, "Invalid numeric format"},
    {150, 150, 0, 0, "Disk is write_protected"},
    {151, 151, 0, 0, "Unknown unit"},
    {152, 152, 0, 0, "Drive not ready"},
    {153, 153, 0, 0, "Unknown command"},
    {154, 154, 0, 0, "CRC error in data"},
    {155, 155, 0, 0, "Bad drive request structure length"},
    {156, 156, 0, 0, "Disk seek error"},
    {157, 157, 0, 0, "Unknown media type"},
    {158, 158, 0, 0, "Sector not found"},
    {159, 159, 0, 0, "Printer out of paper"},
    {160, 160, 0, 0, "Device write fault"},
    {161, 161, 0, 0, "Device read fault"},
    {162, 162, 0, 0, "Hardware Failure"},
    {163, 163, 0, 0, "Sharing Confilct"},
    // Run-time errors.
    {200, 200, 0, 0, "Division by zero "},
    {201, 201, 0, 0, "Range check error "},
    {202, 202, 0, 0, "Stack overflow error "},
    {203, 203, 0, 0, "Heap overflow error "},
    {204, 204, 0, 0, "Invalid pointer operation "},
    {205, 205, 0, 0, "Floating point overflow "},
    {206, 206, 0, 0, "Floating point underflow "},
    {207, 207, 0, 0, "Invalid floating point operation "},
    // Device errors.
    {390, 390, 0, 0, "Serial Port TIMEOUT"},
    {399, 399, 0, 0, "Serial Port NOT Responding"},
    {1008, 1008, 0, 0, "EMS Memory Swap Error "},
    // File-manager errors.
    {9900, 9900, 0, 0, "Invalid path name"},
    {9901, 9901, 0, 0, "Too many open files"},
    {9902, 9902, 0, 0, "Current directory is full"},
    {9903, 9903, 0, 0, "File not found"},
    {9904, 9904, 0, 0, "Invalid handle"},
    {9905, 9905, 0, 0, "Read request exceeds 64K bytes"},
    {9906, 9906, 0, 0, "Write request exceeds 64K bytes"},
    {9908, 9908, 0, 0, "Invalid access code"},
    {10000, 10000, 0, 0, "Page buffer is smaller than \xAEMaxHeight\xAF"},
    {10001, 10009, 0, 0, "Serious I/O error occurred while in save mode"},
    {10010, 10010, 0, 0, "File defect, that can be corrected by rebuild"},
    {10020, 10020, 0, 0, "Record length less than 22 or more than 2147483647 bytes"},
    {10030, 10030, 10040, 0, "Insufficient memory for Fileblock descriptor"},
    {10050, 10050, 0, 0, "Invalid number of keys specified"},
    {10055, 10055, 0, 0, "Key length too long"},
    {10060, 10060, 0, 0, "Too many keys, or file read error"},
    {10070, 10070, 0, 0, "File read error"},
    {10075, 10075, 0, 0, "File write error"},
    {10080, 10080, 0, 0, "Fileblock not open"},
    {10090, 10090, 10100, 10356, "Insufficient memory to allocate Fileblock"},
    {10110, 10110, 0, 0, "Drive not ready"},
    {10120, 10120, 0, 0, "\xAEPageSize\xAF incompatible with Fileblock"},
    {10121, 10121, 0, 0, "\xAEMaxKeyLen\xAF too small"},
    {10125, 10125, 0, 0, "Passed key is too long"},
    {10130, 10130, 10135, 0, "Record 0 must not be accessed"},
    {10140, 10140, 0, 0, "Access not possible, undefined error"},
    {10150, 10150, 0, 0, "Too less handles for flush in net"},
    {10160, 10160, 0, 0, "Fileblock not correctly closed"},
    {10164, 10164, 0, 0, "Invalid key number"},
    {10170, 10170, 0, 0, "Free record list corrupt"},
    {10180, 10180, 0, 0, "Attempt to repair Fileblock failed"},
    {10190, 10190, 0, 0, "Extend handle function requires DOS 3.3 or later"},
    {10191, 10191, 0, 0, "Insufficient memory for new file handle table"},
    {10192, 10192, 0, 0, "Unable to initialize new file handle table"},
    {10200, 10200, 0, 0, "No matching key found"},
    {10205, 10205, 0, 0, "Data record is currently locked"},
    {10210, 10210, 0, 0, "No key found and no larger keys available"},
    {10220, 10220, 0, 0, "Key to delete was not found"},
    {10230, 10230, 0, 0, "Cannot add duplicate key"},
    {10240, 10240, 10250, 0, "No larger key found"},
    {10245, 10245, 10260, 0, "No smaller key found"},
    {10255, 10255, 10265, 0, "Sequential access not allowed"},
    {10270, 10270, 0, 0, "No matching key and record number found"},
    {10280, 10280, 10285, 0, "Index empty"},
    {10303, 10303, 0, 0, "Out of workstation numbers"},
    {10305, 10305, 0, 0, "No access to log file"},
    {10310, 10310, 0, 0, "Network initialization error"},
    {10315, 10315, 0, 0, "Network exit error"},
    {10322, 10322, 10323, 0, "Close of fileblock not possible because of a not removeable lock"},
    {10330, 10330, 0, 0, "Fileblock lock attempt failed"},
    {10332, 10332, 0, 0, "Fileblock readlock attempt failed"},
    {10335, 10335, 0, 0, "Record lock attempt failed"},
    {10337, 10337, 0, 0, "Insufficient memory for lock list"},
    {10340, 10342, 0, 0, "Fileblock unlock attempt failed"},
    {10345, 10345, 0, 0, "Record unlock attempt failed"},
    {10355, 10355, 10399, 0, "A lock prevents the operation"},
    {10397, 10397, 0, 0, "A lock prevents the doing"},
    {10398, 10398, 0, 0, "Insufficient memory for linked lock list"},
    {10410, 10410, 0, 0, "Data file not found"},
    {10411, 10411, 0, 0, "Insufficient heap space for work buffers"},
    {10412, 10412, 0, 0, "Record section length exceeds 64K"},
    {10415, 10415, 0, 0, "Too much records"},
    {10420, 10420, 10425, 0, "Relative position or scale invalid"},
    {10430, 10430, 0, 0, "No repair in read only mode"},
    {10435, 10435, 0, 0, "Tree page greater than 16k"},
    {10440, 10440, 0, 0, "No creating of dialog file in read only mode"},
    {10445, 10445, 0, 0, "Invalid fileblock"},
    {10450, 10450, 0, 0, "Initialization already done"},
    {10455, 10455, 0, 0, "Initialization not yet done"},
    {10460, 10460, 0, 0, "Reorganization aborted"},
    {10465, 10465, 0, 0, ".SAV File already Exists !!"},
});
// The array takes its size from the list itself, so adding or removing an entry stops the build
// until kCatalogueEntries in the header is changed with it.
static_assert(kCatalogue.size() == kCatalogueEntries);

// Runs at compile time over the whole table. A text of 64 characters passes and one of 65 fails;
// an escape such as \xAE counts as one character.
constexpr bool TextsFit() {
  for (const Entry& e : kCatalogue) {
    if (e.text.size() > 64) return false;
  }
  return true;
}
// The dialog has its own, smaller limit of 49 characters and cuts longer descriptions, so passing
// this check does not mean that a text is shown in full.
static_assert(TextsFit(), "catalogue texts are short strings of at most 64 characters");

}  // namespace

std::uint8_t DosMajorVersion = 0;

// Walks the table in order and returns a copy of the first match, so the caller owns the string.
// With a code in two entries the upper one would win. Blanks at the end of a text are kept.
std::string ErrorText(std::uint16_t code) {
  for (const Entry& e : kCatalogue) {
    if (e.Holds(code)) return std::string(e.text);
  }
  std::string number = util::NumberText(code);
  // Numbers of one or two digits get blanks in front: 7 becomes two blanks and 7, while 1234 is
  // left as it is. The test also guards the subtraction, which is unsigned and would wrap for
  // longer numbers.
  if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
  return "Unknown error #" + number + " ";
}

// Tests fixed sets of codes that do not overlap, so their order does not affect the result. The
// table is not consulted: 9907 has no text there but still gets the file manager's locus, and
// codes 1 to 90 get no locus here even where they have a text, as the dialog asks the system about
// those.
std::uint8_t ErrorLocus(std::uint16_t code) {
  const auto in = [code](std::uint16_t first, std::uint16_t last) {
    return code >= first && code <= last;
  };
  if (code == 94) return kLocusMemory;
  // 99, 153, 154 and 159 are left out of the ranges; the last three are given other loci below.
  if (code == 98 || in(100, 105) || in(150, 152) || in(155, 158) || code == 160 || code == 161) {
    return kLocusDisk;
  }
  // Shown under the dialog's default title; 153, 154 and 162 come here although codes next to them
  // count as disk errors.
  if (code == 106 || code == 153 || code == 154 || code == 162 || code == 200) {
    return kLocusCatastrophic;
  }
  if (code == 159 || code == 390 || code == 399) return kLocusSerialDevice;
  if (code == 163) return kLocusNetworkProblem;
  // Starts at 201 because 200 has been handled above; the floating-point errors 205 to 207 are
  // grouped with the stack and heap errors.
  if (in(201, 207) || code == 1008) return kLocusMemory;
  // Wider than the table, which ends at 10465: code 10500 gets this locus together with an
  // unknown-error text.
  if (in(9900, 10999)) return kLocusFileManager;
  return kLocusNone;
}

// The outputs are written only when the version check passes, so a caller sets them beforehand;
// RunErrorDialog starts them at 0 and reads a locus still at 0 as none given.
std::uint16_t ExtendedError(std::uint8_t& error_class, std::uint8_t& action, std::uint8_t& locus) {
  if (DosMajorVersion < 3) return 0;
  // The three details are taken from one query, so they belong to the same failure as the returned
  // code.
  const platform::ExtendedErrorInfo info = platform::LastExtendedError();
  error_class = info.error_class;
  action = info.action;
  locus = info.locus;
  return info.code;
}

void StartErrorCatalogue() {
  // The DOS version query returns the major number in the low byte and the minor number in the
  // high byte, so 0x1E03, version 3.30, gives 3.
  DosMajorVersion = static_cast<std::uint8_t>(platform::DosVersion() & 0xFF);
}

}  // namespace zamp::errors
