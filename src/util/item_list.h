#pragma once
// ItemList: a doubly linked list that keeps its own copies of fixed-size
// items in ascending order of a key at the start of each item.
//
// The list owns its nodes and their copies; the caller keeps its own item.
// Callers read the copies but do not change their keys, as inserts rely on
// the list staying sorted. Nodes and copies come from the soft allocator, so a
// memory budget applies.
#include <cstdint>

namespace zamp::util {

// How the first bytes of two items are compared (ItemList::KeyKind).
inline constexpr std::uint8_t kKeyByte = 1;      // unsigned 8-bit
inline constexpr std::uint8_t kKeyShortInt = 2;  // signed 8-bit
inline constexpr std::uint8_t kKeyInteger = 3;   // signed 16-bit, little-endian
inline constexpr std::uint8_t kKeyLongInt = 4;   // signed 32-bit, little-endian
inline constexpr std::uint8_t kKeyWord = 5;      // unsigned 16-bit, little-endian
inline constexpr std::uint8_t kKeyString = 6;    // short string: byte by byte, a prefix first
inline constexpr std::uint8_t kKeyReal = 7;      // IEEE double, little-endian
// Any other kind compares every item as "less": items keep insertion order.

// Free memory an insert leaves untouched, beyond the item's own size.
inline constexpr std::uint32_t kInsertReserve = 1024;  // bytes

struct ItemNode {
  ItemNode* Next = nullptr;
  ItemNode* Prev = nullptr;
  std::uint8_t* Data = nullptr;  // the list's copy, ItemSize bytes
  std::uint32_t Tag = 0;         // given at insertion
  std::uint8_t Flag = 0;
};

// Orders two items: negative when a sorts before b, 0 when equal, positive after.
using ItemCompare = int (*)(const std::uint8_t* a, const std::uint8_t* b);

struct ItemList {
  std::uint16_t ItemSize = 0;  // bytes copied per item
  ItemNode* Head = nullptr;
  // The node inserted last. Callers may move it to any node of this list or to
  // nullptr; inserts use it as a starting hint.
  ItemNode* Cursor = nullptr;
  ItemNode* Tail = nullptr;
  std::uint16_t Count = 0;
  std::uint8_t KeyKind = 0;
  ItemCompare CompareHook = nullptr;  // when set, decides instead of KeyKind

  ItemList() = default;
  ~ItemList();  // frees what the list still holds
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
};

// Sets the item size and key kind and empties the list. Allocates nothing and
// frees nothing: use it on a new or cleared list.
void ListInit(ItemList& list, std::uint16_t item_size, std::uint8_t key_kind);

// Inserts a copy of the ItemSize bytes at item before the first node that does
// not sort before it (so before the first equal item), or at the end. The new
// node becomes the Cursor. When the free memory is below ItemSize + 1024 bytes,
// an allocation fails or the list already holds 65535 items, nothing is
// inserted and nothing is reported.
void ListInsert(const void* item, std::uint32_t tag, ItemList& list);

// Frees every node and copy, then initialises the list again with its item
// size and key kind. An empty list stays empty.
void ListClear(ItemList& list);

}  // namespace zamp::util
