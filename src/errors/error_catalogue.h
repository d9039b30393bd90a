#pragma once
// The error catalogue: the description and the locus of a 16-bit error
// number, and the operating system's extended error information.
//
// One number space covers the operating system's extended error codes
// (1-90), the run-time library's input/output, critical and run-time errors
// (98-207), two serial-port codes, an expanded-memory code and the error
// numbers of the B-tree file manager (9900-10999). Several texts end in one
// blank; the brackets around MaxHeight, PageSize and MaxKeyLen are code page
// 437 characters 174 and 175.
#include <cstdint>
#include <string>

namespace zamp::errors {

// Loci: where an error arose; they choose the error dialog's title.
inline constexpr std::uint8_t kLocusNone = 0;
inline constexpr std::uint8_t kLocusUnknown = 1;
inline constexpr std::uint8_t kLocusDisk = 1;
inline constexpr std::uint8_t kLocusBlockDevice = 2;
inline constexpr std::uint8_t kLocusNetwork = 3;
inline constexpr std::uint8_t kLocusSerialDevice = 4;
inline constexpr std::uint8_t kLocusMemory = 5;
inline constexpr std::uint8_t kLocusNetworkProblem = 10;
inline constexpr std::uint8_t kLocusFileManager = 50;
inline constexpr std::uint8_t kLocusCatastrophic = 100;

// The number of entries in the catalogue (an entry may serve several codes).
inline constexpr int kCatalogueEntries = 174;

// The catalogue text of code; without an entry "Unknown error #", the code
// right-aligned in at least 3 characters, and a blank ("Unknown error #  7 ").
std::string ErrorText(std::uint16_t code);

// The locus the catalogue gives code, 0 when it gives none.
std::uint8_t ErrorLocus(std::uint16_t code);

// The operating system's major version, recorded by StartErrorCatalogue
// (0 until then: no extended error information).
extern std::uint8_t DosMajorVersion;

// The extended error information of the last failed system call: the
// extended error code, with its class, suggested action and locus. Below
// version 3 the system has no such query: 0, and the outputs stay as they are.
std::uint16_t ExtendedError(std::uint8_t& error_class, std::uint8_t& action, std::uint8_t& locus);

// Start-up: records DosMajorVersion from the system's version query.
void StartErrorCatalogue();

}  // namespace zamp::errors
