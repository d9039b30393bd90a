#include "util/item_list.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/run_time/memory.h"

namespace zamp::util {
namespace {

constexpr std::uint16_t kMaxCount = 0xFFFF;  // what the 16-bit count can hold

// The first `width` bytes of an item as a little-endian number; bytes beyond
// the item's size read as 0.
std::uint64_t ReadKey(const std::uint8_t* item, std::size_t width, std::uint16_t size) {
  std::uint64_t value = 0;
  const std::size_t n = std::min<std::size_t>(width, size);
  for (std::size_t i = 0; i < n; ++i) value |= static_cast<std::uint64_t>(item[i]) << (8 * i);
  return value;
}

template <typename T>
int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Negative, zero or positive as a sorts before, with or after b.
int CompareByKind(std::uint8_t kind, const std::uint8_t* a, const std::uint8_t* b,
                  std::uint16_t size) {
  switch (kind) {
    case kKeyByte:
      return Order(ReadKey(a, 1, size), ReadKey(b, 1, size));
    case kKeyShortInt:
      return Order(static_cast<std::int8_t>(ReadKey(a, 1, size)),
                   static_cast<std::int8_t>(ReadKey(b, 1, size)));
    case kKeyInteger:
      return Order(static_cast<std::int16_t>(ReadKey(a, 2, size)),
                   static_cast<std::int16_t>(ReadKey(b, 2, size)));
    case kKeyLongInt:
      return Order(static_cast<std::int32_t>(ReadKey(a, 4, size)),
                   static_cast<std::int32_t>(ReadKey(b, 4, size)));
    case kKeyWord:
      return Order(ReadKey(a, 2, size), ReadKey(b, 2, size));
    case kKeyString: {
      if (size == 0) return 0;
      // A length byte beyond the item's room is limited to it.
      const std::size_t room = size - 1u;
      const std::size_t la = std::min<std::size_t>(a[0], room);
      const std::size_t lb = std::min<std::size_t>(b[0], room);
      const int bytes = std::memcmp(a + 1, b + 1, std::min(la, lb));
      return bytes != 0 ? bytes : Order(la, lb);
    }
    case kKeyReal: {
      double x = 0, y = 0;
      const std::uint64_t bx = ReadKey(a, 8, size);
      const std::uint64_t by = ReadKey(b, 8, size);
      std::memcpy(&x, &bx, sizeof x);
      std::memcpy(&y, &by, sizeof y);
      return Order(x, y);  // NaN compares equal to everything
    }
    default:
      return -1;  // always "less": insertion order
  }
}

bool SortsBefore(const ItemList& list, const std::uint8_t* a, const std::uint8_t* b) {
  if (list.CompareHook) return list.CompareHook(a, b) < 0;
  return CompareByKind(list.KeyKind, a, b, list.ItemSize) < 0;
}

// Whether every comparison of the list is a consistent total order (or, for
// unknown kinds, always "less"), so that the walk from Head passes every node
// up to one that sorts before the new item.
bool ShortcutsHold(const ItemList& list) {
  return !list.CompareHook && list.KeyKind != kKeyReal;
}

// The node a new item goes before, or nullptr when it goes after the Tail, on
// a non-empty list. By definition this is where the walk from Head ends: it
// moves on while the node reached sorts before the item and has a successor.
//
// Under a consistent order the list is sorted, so that place is the first node
// that does not sort before the item, and it can be found from nearer places:
// after the Tail when the Tail sorts before the item (ascending input), else
// from the Cursor forwards or backwards (the last insert is usually close by,
// as in a directory walk).
ItemNode* PlaceOf(const ItemList& list, const std::uint8_t* item) {
  if (ShortcutsHold(list)) {
    if (SortsBefore(list, list.Tail->Data, item)) return nullptr;
    if (ItemNode* at = list.Cursor) {
      if (SortsBefore(list, at->Data, item)) {
        // Stops at the Tail at the latest, which does not sort before the item.
        do {
          at = at->Next;
        } while (SortsBefore(list, at->Data, item));
        return at;
      }
      while (at->Prev && !SortsBefore(list, at->Prev->Data, item)) at = at->Prev;
      return at;
    }
  }
  ItemNode* at = list.Head;
  while (SortsBefore(list, at->Data, item)) {
    if (!at->Next) return nullptr;
    at = at->Next;
  }
  return at;
}

// A node and its copy share one block, the copy right after the node, so the
// sorted walk touches one place in memory per node.
std::size_t NodeBlockSize(std::uint16_t item_size) { return sizeof(ItemNode) + item_size; }

void FreeNode(ItemNode* node, std::uint16_t item_size) {
  node->~ItemNode();
  platform::SoftRelease(node, NodeBlockSize(item_size));
}

void FreeNodes(ItemList& list) {
  for (ItemNode* node = list.Head; node;) {
    ItemNode* next = node->Next;
    FreeNode(node, list.ItemSize);
    node = next;
  }
}

}  // namespace

ItemList::~ItemList() { FreeNodes(*this); }

void ListInit(ItemList& list, std::uint16_t item_size, std::uint8_t key_kind) {
  list.ItemSize = item_size;
  list.KeyKind = key_kind;
  list.Head = list.Cursor = list.Tail = nullptr;
  list.Count = 0;
  list.CompareHook = nullptr;
}

void ListInsert(const void* item, std::uint32_t tag, ItemList& list) {
  if (platform::FreeMemory() < static_cast<std::uint32_t>(list.ItemSize) + kInsertReserve) return;
  if (list.Count == kMaxCount) return;
  if (!item && list.ItemSize > 0) return;

  void* block = platform::SoftAllocate(NodeBlockSize(list.ItemSize));
  if (!block) return;
  auto* node = new (block) ItemNode;
  auto* data = static_cast<std::uint8_t*>(block) + sizeof(ItemNode);
  if (list.ItemSize > 0) std::memcpy(data, item, list.ItemSize);
  node->Data = data;
  node->Tag = tag;

  if (!list.Head) {
    list.Head = list.Tail = node;
  } else if (ItemNode* at = PlaceOf(list, data)) {
    node->Next = at;
    node->Prev = at->Prev;
    if (at->Prev) {
      at->Prev->Next = node;
    } else {
      list.Head = node;
    }
    at->Prev = node;
  } else {
    node->Prev = list.Tail;
    list.Tail->Next = node;
    list.Tail = node;
  }
  list.Cursor = node;
  ++list.Count;
}

void ListClear(ItemList& list) {
  FreeNodes(list);
  ListInit(list, list.ItemSize, list.KeyKind);
}

}  // namespace zamp::util
