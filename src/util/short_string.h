#pragma once
// Short strings: the program's texts.
//
// Every text of the program is a byte string in code page 437 of at most 255
// characters. In code they are std::string values (bytes, not UTF-8); an
// operation that would produce a longer text cuts it to its capacity.
//
// Fields of on-disk records are ShortString<Capacity>: a length byte and
// exactly Capacity bytes of room, all of them kept. Assigning a shorter text
// leaves the bytes beyond the new length as they were, as the record's
// checksum covers those bytes too (a header read from disk and written back
// must come out byte for byte the same).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace zamp::util {

inline constexpr std::size_t kMaxText = 255;  // characters of a short string
inline constexpr std::size_t kMaxPath = 79;   // characters of a path string

// s cut to at most capacity characters.
inline std::string Cut(std::string_view s, std::size_t capacity = kMaxText) {
  return std::string(s.substr(0, std::min(s.size(), capacity)));
}

template <std::size_t Capacity>
class ShortString {
  static_assert(Capacity >= 1 && Capacity <= 255, "a short string holds 1 to 255 characters");

 public:
  static constexpr std::size_t kCapacity = Capacity;
  static constexpr std::size_t kRawSize = Capacity + 1;  // bytes on disk

  ShortString() { raw_.fill(0); }
  ShortString(std::string_view text) : ShortString() { Assign(text); }  // NOLINT: implicit by design

  // The record bytes exactly as stored: length byte, then Capacity bytes.
  static ShortString FromRaw(const std::uint8_t* bytes) {
    ShortString s;
    std::copy(bytes, bytes + kRawSize, s.raw_.begin());
    if (s.raw_[0] > Capacity) s.raw_[0] = static_cast<std::uint8_t>(Capacity);
    return s;
  }
  void CopyRawTo(std::uint8_t* bytes) const { std::copy(raw_.begin(), raw_.end(), bytes); }
  const std::array<std::uint8_t, kRawSize>& raw() const { return raw_; }

  // Sets the text, cut to Capacity; bytes beyond its length are left alone.
  void Assign(std::string_view text) {
    const std::size_t n = std::min(text.size(), Capacity);
    raw_[0] = static_cast<std::uint8_t>(n);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), raw_.begin() + 1);
  }
  ShortString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  std::size_t size() const { return raw_[0]; }
  bool empty() const { return raw_[0] == 0; }
  std::string_view view() const {
    return {reinterpret_cast<const char*>(raw_.data() + 1), raw_[0]};
  }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT: reads as a text

  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }

 private:
  std::array<std::uint8_t, kRawSize> raw_;
};

// Prints a byte text for test messages: printable ASCII as is, other bytes as \xNN.
std::string Printable(std::string_view text);

template <std::size_t N>
std::ostream& operator<<(std::ostream& os, const ShortString<N>& s) {
  return os << '"' << Printable(s.view()) << '"';
}

}  // namespace zamp::util
