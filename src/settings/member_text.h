#pragma once
// Loading one package member into memory as text.
//
// The member is decompressed into MemberBuffer through the archive module's
// memory sink, given the end mark Ctrl-Z, and handed to the shared
// TextBuffer, which counts its lines and can write it out as a file.
//
// The buffer holds the whole member, whatever its size: it starts at
// MemberBufferSize bytes (the largest free block less 64,000 bytes, at most
// 64,000) and grows when a member needs more. A member that cannot get the
// memory ends the program with the out-of-memory fatal message; no member is
// ever cut.
#include <cstddef>
#include <cstdint>

#include "archive/member_list.h"
#include "viewer/text_buffer.h"

namespace zamp::settings {

// The memory block (null until AllocateMemberBuffer) and its size in bytes.
extern std::uint8_t* MemberBuffer;
extern std::size_t MemberBufferSize;
// 1-based position of the next free byte of MemberBuffer.
extern std::size_t FillPos;
// 1 + the bytes the sink received for the current member: above FillPos
// when some of them found no memory.
extern std::size_t FillTotal;

// The text of the member loaded last. Its block is MemberBuffer.
extern viewer::TextBuffer SharedText;

// The most the first block takes, and what stays free beside it.
inline constexpr std::size_t kMemberBufferStart = 64000;  // bytes
inline constexpr std::size_t kMemoryKeptFree = 64000;     // bytes

// Start-up (from SettingsStartup): the block of MemberBufferSize bytes. With
// no more than 64,000 bytes free it takes half of what is free; when even
// that cannot be had the program ends with the out-of-memory message.
void AllocateMemberBuffer();
// Releases the block, if allocated.
void ReleaseMemberBuffer();

// The archive module's memory sink: appends the bytes at FillPos, making the
// block larger when they do not fit with one byte to spare for the end mark.
void AppendToMemberBuffer(const std::uint8_t* block, std::size_t length);

// The archive holding the member must be open. Extracts the member into
// MemberBuffer; a failed extraction ends the program with its fatal message
// (ReportArchiveStatus), as does a member that got no memory. A Ctrl-Z is
// stored after the last byte unless that byte is one; SharedText is then set
// up on the block, so the text ends at its first Ctrl-Z.
void LoadMemberText(const archive::MemberEntry& member);

}  // namespace zamp::settings
