/*
 * Turns the text of a pack manifest into entries that are checked and converted to the form an
 * archive stores. ParseManifest walks the lines, handles the two directives itself and hands the
 * other lines to ParseEntry, which splits them at the bars and sends the parts through
 * CategoryName and SnippetText. A wrong line adds a message and the walk goes on, so one run can
 * report several. The helpers pass views into the caller's text around; what goes into the result
 * is copied into strings.
 */
#include "zmp/manifest.h"

#include "util/case_tables.h"
#include "zmp/command_line.h"
#include "zmp/text_codec.h"

namespace zamp::zmp {
namespace {

// A carriage return is stripped at the end only, which lets a manifest with CR LF line ends parse
// like one with LF.
std::string_view StripBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Yields at least one field, and an empty one for nothing between bars: "a.pas | ANSI | | J. Doe"
// gives four, the third empty, so later fields keep their places. The views point into `line`.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t bar = line.find('|');
    fields.push_back(StripBlanks(line.substr(0, bar)));
    if (bar == std::string_view::npos) return fields;
    line.remove_prefix(bar + 1);
  }
}

}  // namespace

// `out` is written before the checks, so it can hold text even when the result is false; callers
// must go by the result.
bool SnippetText(std::string_view text, std::size_t capacity, const char* what, std::string& out,
                 std::string& reason) {
  std::string unmapped;
  if (!HostTextToCp437(text, out, unmapped)) {
    reason = std::string(what) + " has the character \"" + unmapped + "\", which code page 437 lacks";
    return false;
  }
  for (const char c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      reason = std::string(what) + " has a control character";
      return false;
    }
  }
  // Measured after the conversion, since a letter that takes two bytes in UTF-8 takes one in code
  // page 437.
  if (out.size() > capacity) {
    reason = std::string(what) + " is " + std::to_string(out.size()) + " characters long, at most " +
             std::to_string(capacity) + " fit";
    return false;
  }
  return true;
}

namespace {

// "WORD = TEXT" (the word in any case), for the word given in capitals.
bool Directive(std::string_view line, std::string_view word, std::string_view& value) {
  // Only the first "=" divides, so a title may contain more of them.
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  if (util::UpperText(StripBlanks(line.substr(0, eq))) != word) return false;
  value = StripBlanks(line.substr(eq + 1));
  return true;
}

bool ParseEntry(std::string_view line, ManifestEntry& entry, std::string& reason) {
  const std::vector<std::string_view> f = SplitFields(line);
  if (f.size() < 2) {
    reason = "expected FILE | CATEGORY | SUBJECT | FROM | KEY";
    return false;
  }
  if (f.size() > 5) {
    reason = "more than five fields (a \"|\" inside a text?)";
    return false;
  }
  if (f[0].empty()) {
    reason = "the file is missing";
    return false;
  }
  // Kept byte for byte, without the code page conversion, because it must still open the file on
  // the host.
  entry.file = std::string(f[0]);
  if (!CategoryName(f[1], entry.category, reason)) return false;
  if (f.size() > 2 && !SnippetText(f[2], kSubjectCapacity, "the subject", entry.subject, reason)) {
    return false;
  }
  if (f.size() > 3 && !SnippetText(f[3], kFromCapacity, "the contributor", entry.from, reason)) {
    return false;
  }
  // An empty key field counts as no key. The optional keeps that apart from a key given as 0.
  if (f.size() > 4 && !f[4].empty()) {
    std::uint32_t key = 0;
    if (!ParseKey(std::string(f[4]), key)) {
      reason = "the key \"" + std::string(f[4]) + "\" is not 1 to 8 hexadecimal digits";
      return false;
    }
    entry.key = key;
  }
  return true;
}

}  // namespace

bool CategoryName(std::string_view text, std::string& category, std::string& reason) {
  std::string name;
  // The 255 is only a loose bound; the real limit is tested below, once the extension is there.
  if (!SnippetText(StripBlanks(text), 255, "the category", name, reason)) return false;
  if (name.empty()) {
    reason = "the category is missing";
    return false;
  }
  if (name.find_first_of("\\/:?* ") != std::string::npos || name == "." || name == "..") {
    reason = "the category \"" + name + "\" must be a plain archive file name like CRC.ZMP";
    return false;
  }
  // Added before the length test, so the extension counts: a bare name of nine characters becomes
  // thirteen and is refused.
  if (name.find('.') == std::string::npos) name += ".ZMP";
  name = util::UpperText(name);
  if (name.size() > kCategoryCapacity) {
    reason = "the category \"" + name + "\" is longer than " + std::to_string(kCategoryCapacity) +
             " characters";
    return false;
  }
  category = name;
  return true;
}

bool ParseManifest(std::string_view text, Manifest& manifest, std::vector<std::string>& errors) {
  manifest = Manifest{};
  errors.clear();
  int number = 0;
  bool crlf = false;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view raw = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    ++number;
    const std::string_view line = StripBlanks(raw);
    if (line.empty() || line.front() == '#') continue;
    const std::string where = "line " + std::to_string(number) + ": ";

    std::string_view title, mode;
    // A line with a bar is never a directive, so an entry may have "=" in its texts.
    if (line.find('|') == std::string_view::npos && Directive(line, "CRLF", mode)) {
      const std::string answer = util::UpperText(mode);
      if (answer == "YES" || answer == "NO") {
        crlf = answer == "YES";
      } else {
        errors.push_back(where + "crlf takes yes or no, not \"" + std::string(mode) + "\"");
      }
      continue;
    }
    if (line.find('|') == std::string_view::npos && Directive(line, "TITLE", title)) {
      std::string value, reason;
      if (manifest.title) {
        errors.push_back(where + "a second title");
      } else if (!SnippetText(title, kTitleCapacity, "the title", value, reason)) {
        errors.push_back(where + reason);
      } else {
        manifest.title = value;
      }
      continue;
    }
    ManifestEntry entry;
    entry.line = number;
    // Each entry takes the setting in force at its line; a later directive does not change it.
    entry.crlf = crlf;
    std::string reason;
    if (!ParseEntry(line, entry, reason)) {
      errors.push_back(where + reason);
      continue;
    }
    // Tested before adding, so exactly kMaxSnippets entries pass. The walk stops here, or every
    // further entry would repeat the message.
    if (manifest.entries.size() == kMaxSnippets) {
      errors.push_back(where + "more than " + std::to_string(kMaxSnippets) + " snippets");
      break;
    }
    manifest.entries.push_back(std::move(entry));
  }
  if (errors.empty() && manifest.entries.empty()) errors.push_back("the manifest lists no snippet");
  return errors.empty();
}

}  // namespace zamp::zmp
