#pragma once
// A text file's lines read plainly, byte by byte, by the paged text file's
// line rules, as the fuzz targets of the viewer check it against.
#include <string>
#include <string_view>
#include <vector>

#include "viewer/block_source.h"

namespace zamp::fuzzing {

// Blocks of block_size, a block's final Ctrl-Z dropped, an empty block the
// end; CR ends a line; an LF that starts a chunk (after a CR or at a block
// start) is dropped; lines keep their first 255 characters; a last line
// without CR counts when not empty. With `line_end` LF (a Unix text) LF
// ends a line instead and nothing is dropped.
inline std::vector<std::string> PlainLines(std::string_view bytes, std::size_t block_size,
                                           char line_end = '\r') {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t at = 0; at < bytes.size(); at += block_size) {
    std::string_view block = bytes.substr(at, block_size);
    if (block.back() == '\x1A') block.remove_suffix(1);
    if (block.empty()) break;
    bool chunk_start = true;
    for (char c : block) {
      if (c == line_end) {
        lines.push_back(line);
        line.clear();
        chunk_start = true;
        continue;
      }
      if (!(chunk_start && c == '\n' && line_end == '\r') && line.size() < viewer::kMaxLineText) line += c;
      chunk_start = false;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace zamp::fuzzing
