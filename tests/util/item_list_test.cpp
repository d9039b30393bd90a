#include "util/item_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/run_time/memory.h"

namespace zamp::util {
namespace {

// An 80-byte short-string slot, as the directory walk stores paths.
std::array<std::uint8_t, 80> Slot(const std::string& text) {
  std::array<std::uint8_t, 80> slot{};
  slot[0] = static_cast<std::uint8_t>(text.size());
  std::memcpy(slot.data() + 1, text.data(), text.size());
  return slot;
}

std::string SlotText(const std::uint8_t* data) {
  return std::string(reinterpret_cast<const char*>(data + 1), data[0]);
}

// Texts and tags front to back, checking the back links on the way.
std::string Walk(const ItemList& list) {
  std::string out;
  const ItemNode* prev = nullptr;
  for (const ItemNode* n = list.Head; n; n = n->Next) {
    EXPECT_EQ(n->Prev, prev) << "broken back link at " << SlotText(n->Data);
    if (!out.empty()) out += ' ';
    out += SlotText(n->Data) + "/" + std::to_string(n->Tag);
    prev = n;
  }
  EXPECT_EQ(list.Tail, prev);
  return out;
}

TEST(ItemList, ShortStringsInsertInOrderEqualOnesFirst) {
  ItemList list;
  ListInit(list, 80, kKeyString);
  const char* names[] = {"B", "A", "C", "A", "AB", "", "C"};
  std::uint32_t tag = 0;
  for (const char* name : names) {
    const auto slot = Slot(name);
    ListInsert(slot.data(), ++tag, list);
    EXPECT_EQ(SlotText(list.Cursor->Data), name) << "the new node is the cursor";
  }
  // A second A (tag 4) goes before the first (tag 2); the prefix A sorts before AB.
  EXPECT_EQ(Walk(list), "/6 A/4 A/2 AB/5 B/1 C/7 C/3");
  EXPECT_EQ(list.Count, 7);
  EXPECT_EQ(list.Cursor->Flag, 0);
}

TEST(ItemList, MixedInsertsEndSortedWithLaterEqualsFirst) {
  // Short keys from a small alphabet give many equal items, runs of ascending
  // input and inserts in the middle, before and after the previous insert.
  ItemList list;
  ListInit(list, 80, kKeyString);
  std::vector<std::pair<std::string, std::uint32_t>> expected;
  std::uint32_t seed = 12345;
  for (std::uint32_t tag = 0; tag < 2000; ++tag) {
    seed = seed * 1103515245u + 12345u;
    std::string key(1 + (seed >> 16) % 3, 'A');
    for (char& c : key) {
      seed = seed * 1103515245u + 12345u;
      c = static_cast<char>('A' + (seed >> 16) % 4);
    }
    if (tag % 7 == 0 && list.Tail) key = SlotText(list.Tail->Data);  // equal to the Tail
    const auto slot = Slot(key);
    ListInsert(slot.data(), tag, list);
    expected.emplace_back(key, tag);
    // Callers may move the cursor anywhere in the list, or clear it.
    if (tag % 5 == 0) list.Cursor = nullptr;
    if (tag % 5 == 1) list.Cursor = list.Head;
    if (tag % 5 == 2) list.Cursor = list.Tail;
  }
  // Ascending keys; among equal keys the later insert comes first.
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  ASSERT_EQ(list.Count, expected.size());
  const ItemNode* n = list.Head;
  for (std::size_t i = 0; i < expected.size(); ++i, n = n->Next) {
    ASSERT_EQ(SlotText(n->Data), expected[i].first) << "position " << i;
    ASSERT_EQ(n->Tag, expected[i].second) << "position " << i;
  }
  EXPECT_FALSE(Walk(list).empty());  // checks every back link too
}

// The insertion place by its plain definition, over a model of the list:
// start at the head and move on while the item reached has a successor and
// sorts before the new one; append when the last one still sorts before it.
struct HeadWalkModel {
  std::uint8_t kind;
  std::uint16_t size;
  std::vector<std::pair<std::vector<std::uint8_t>, std::uint32_t>> items;  // bytes, tag

  // The first `width` bytes as a little-endian number, missing bytes as 0.
  std::uint64_t Number(const std::vector<std::uint8_t>& b, std::size_t width) const {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width && i < b.size(); ++i) v |= std::uint64_t{b[i]} << (8 * i);
    return v;
  }
  bool Less(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) const {
    switch (kind) {
      case kKeyByte: return Number(a, 1) < Number(b, 1);
      case kKeyShortInt: return std::int8_t(Number(a, 1)) < std::int8_t(Number(b, 1));
      case kKeyInteger: return std::int16_t(Number(a, 2)) < std::int16_t(Number(b, 2));
      case kKeyLongInt: return std::int32_t(Number(a, 4)) < std::int32_t(Number(b, 4));
      case kKeyWord: return Number(a, 2) < Number(b, 2);
      case kKeyString: {
        // Pascal string order over what the slot holds.
        const std::size_t room = size - 1u;
        const std::string x(a.begin() + 1, a.begin() + 1 + std::min<std::size_t>(a[0], room));
        const std::string y(b.begin() + 1, b.begin() + 1 + std::min<std::size_t>(b[0], room));
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                            [](char p, char q) {
                                              return static_cast<unsigned char>(p) <
                                                     static_cast<unsigned char>(q);
                                            });
      }
      case kKeyReal: {
        const std::uint64_t x = Number(a, 8), y = Number(b, 8);
        double dx = 0, dy = 0;
        std::memcpy(&dx, &x, 8);
        std::memcpy(&dy, &y, 8);
        return dx < dy;
      }
      default: return true;
    }
  }
  void Insert(const std::vector<std::uint8_t>& item, std::uint32_t tag) {
    std::size_t at = 0;
    if (!items.empty()) {
      while (Less(items[at].first, item) && at + 1 < items.size()) ++at;
      if (Less(items[at].first, item)) at = items.size();
    }
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), {item, tag});
  }
};

TEST(ItemList, EveryInsertLandsWhereTheWalkFromTheHeadPutsIt) {
  // Random items of every key kind, from small alphabets so that equal keys,
  // runs and inserts on both sides of the cursor are common; the cursor is
  // moved around between inserts as callers may. Doubles include NaN, -0 and
  // infinities; short strings include length bytes beyond the slot's room;
  // items shorter than their key read the missing bytes as 0.
  struct Case {
    std::uint8_t kind;
    std::uint16_t size;
  };
  const Case cases[] = {{kKeyByte, 1},   {kKeyShortInt, 1}, {kKeyInteger, 2}, {kKeyInteger, 1},
                        {kKeyLongInt, 4}, {kKeyLongInt, 3},  {kKeyWord, 2},    {kKeyString, 80},
                        {kKeyString, 4},  {kKeyString, 1},   {kKeyReal, 8},    {kKeyReal, 6},
                        {0, 3},           {99, 2}};
  const double specials[] = {0.0, -0.0, 1.5, -1.5, std::nan(""), 1e300 * 1e300, -1e300 * 1e300};
  std::uint32_t seed = 2024;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (const Case& c : cases) {
    ItemList list;
    ListInit(list, c.size, c.kind);
    HeadWalkModel model{c.kind, c.size, {}};
    for (std::uint32_t tag = 0; tag < 1500; ++tag) {
      std::vector<std::uint8_t> item(c.size);
      if (c.kind == kKeyReal && c.size == 8) {
        const double v = specials[next(7)];
        std::memcpy(item.data(), &v, 8);
      } else if (c.kind == kKeyString) {
        item[0] = static_cast<std::uint8_t>(next(4) == 0 ? 200 + next(50) : next(4));
        for (std::size_t i = 1; i < item.size(); ++i) item[i] = static_cast<std::uint8_t>("AB\x80"[next(3)]);
      } else {
        for (std::uint8_t& b : item) b = static_cast<std::uint8_t>("\x00\x01\x7F\x80\xFF"[next(5)]);
      }
      ListInsert(item.data(), tag, list);
      model.Insert(item, tag);
      ASSERT_EQ(list.Cursor->Tag, tag);
      // Move the cursor: leave it, clear it, or put it on a random node.
      const std::uint32_t move = next(4);
      if (move == 1) list.Cursor = nullptr;
      if (move >= 2) {
        ItemNode* n = list.Head;
        for (std::uint32_t k = next(list.Count); k > 0; --k) n = n->Next;
        list.Cursor = n;
      }
      if (tag % 100 == 99 || tag < 20) {
        std::size_t i = 0;
        for (const ItemNode* n = list.Head; n; n = n->Next, ++i) {
          ASSERT_LT(i, model.items.size());
          ASSERT_EQ(n->Tag, model.items[i].second)
              << "kind " << int{c.kind} << " size " << c.size << " after insert " << tag
              << ", position " << i;
        }
        ASSERT_EQ(i, model.items.size());
      }
    }
    const ItemNode* prev = nullptr;
    for (const ItemNode* n = list.Head; n; prev = n, n = n->Next) {
      ASSERT_EQ(n->Prev, prev) << "kind " << int{c.kind} << ": broken back link";
    }
    EXPECT_EQ(list.Tail, prev) << "kind " << int{c.kind};
  }
}

TEST(ItemList, InsertKeepsItsOwnCopy) {
  ItemList list;
  ListInit(list, 80, kKeyString);
  auto slot = Slot("KEEP");
  ListInsert(slot.data(), 1, list);
  slot = Slot("CHANGED");
  EXPECT_EQ(SlotText(list.Head->Data), "KEEP");
}

template <typename T>
std::vector<T> InsertAll(std::uint8_t kind, const std::vector<T>& values) {
  ItemList list;
  ListInit(list, sizeof(T), kind);
  for (T v : values) {
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));  // the host is little-endian, as the key layout
    ListInsert(bytes, 0, list);
  }
  std::vector<T> out;
  for (const ItemNode* n = list.Head; n; n = n->Next) {
    T v;
    std::memcpy(&v, n->Data, sizeof(T));
    out.push_back(v);
  }
  return out;
}

TEST(ItemList, EveryKeyKindOrdersByItsType) {
  EXPECT_EQ(InsertAll<std::uint8_t>(kKeyByte, {200, 3, 255, 0}),
            (std::vector<std::uint8_t>{0, 3, 200, 255}));
  EXPECT_EQ(InsertAll<std::int8_t>(kKeyShortInt, {5, -128, 127, -1}),
            (std::vector<std::int8_t>{-128, -1, 5, 127}));
  EXPECT_EQ(InsertAll<std::int16_t>(kKeyInteger, {300, -300, 256, -32768}),
            (std::vector<std::int16_t>{-32768, -300, 256, 300}));
  EXPECT_EQ(InsertAll<std::int32_t>(kKeyLongInt, {70000, -70000, 65536, 255}),
            (std::vector<std::int32_t>{-70000, 255, 65536, 70000}));
  EXPECT_EQ(InsertAll<std::uint16_t>(kKeyWord, {65535, 256, 1, 32768}),
            (std::vector<std::uint16_t>{1, 256, 32768, 65535}));
  EXPECT_EQ(InsertAll<double>(kKeyReal, {2.5, -1e10, 0.1, -0.5}),
            (std::vector<double>{-1e10, -0.5, 0.1, 2.5}));
  // Unknown kinds keep the insertion order.
  EXPECT_EQ(InsertAll<std::uint8_t>(0, {9, 1, 5}), (std::vector<std::uint8_t>{9, 1, 5}));
  EXPECT_EQ(InsertAll<std::uint8_t>(42, {9, 1, 5}), (std::vector<std::uint8_t>{9, 1, 5}));
}

TEST(ItemList, InsertRefusedBelowItemSizePlusReserve) {
  struct Row {
    std::uint32_t budget;
    std::uint16_t count_after;
  };
  const Row rows[] = {{80 + kInsertReserve, 1}, {80 + kInsertReserve - 1, 0}, {0, 0}};
  for (const Row& r : rows) {
    platform::ScopedMemoryBudget budget(r.budget);
    ItemList list;
    ListInit(list, 80, kKeyString);
    const auto slot = Slot("X");
    ListInsert(slot.data(), 7, list);
    EXPECT_EQ(list.Count, r.count_after) << "budget " << r.budget;
    EXPECT_EQ(list.Head != nullptr, r.count_after == 1) << "budget " << r.budget;
    EXPECT_EQ(list.Cursor != nullptr, r.count_after == 1) << "budget " << r.budget;
    if (r.count_after == 0) {
      EXPECT_EQ(platform::FreeMemory(), r.budget) << "nothing allocated";
    }
  }
}

TEST(ItemList, ClearReleasesEverythingAndKeepsTheSettings) {
  platform::ScopedMemoryBudget budget(100000);
  ItemList list;
  ListInit(list, 80, kKeyString);
  ListClear(list);  // empty stays empty
  EXPECT_EQ(list.Head, nullptr);
  EXPECT_EQ(list.Count, 0);
  for (const char* name : {"X", "Y", "Z"}) {
    const auto slot = Slot(name);
    ListInsert(slot.data(), 0, list);
  }
  EXPECT_LT(platform::FreeMemory(), 100000u);
  ListClear(list);
  EXPECT_EQ(platform::FreeMemory(), 100000u);
  EXPECT_EQ(list.Head, nullptr);
  EXPECT_EQ(list.Tail, nullptr);
  EXPECT_EQ(list.Cursor, nullptr);
  EXPECT_EQ(list.Count, 0);
  EXPECT_EQ(list.ItemSize, 80);
  EXPECT_EQ(list.KeyKind, kKeyString);
  const auto slot = Slot("W");
  ListInsert(slot.data(), 0, list);
  EXPECT_EQ(Walk(list), "W/0");
}

TEST(ItemList, CountStopsAtItsSixteenBitLimit) {
  ItemList list;
  ListInit(list, 1, 0);  // insertion order: every insert appends
  const std::uint8_t item = 0;
  for (int i = 0; i < 65536; ++i) ListInsert(&item, static_cast<std::uint32_t>(i), list);
  EXPECT_EQ(list.Count, 65535);
  EXPECT_EQ(list.Tail->Tag, 65534u);
}

TEST(ItemList, CompareHookDecidesWhenSet) {
  ItemList list;
  ListInit(list, 1, kKeyByte);
  list.CompareHook = [](const std::uint8_t* a, const std::uint8_t* b) { return int{*b} - int{*a}; };
  for (std::uint8_t v : {1, 3, 2}) ListInsert(&v, v, list);
  EXPECT_EQ(list.Head->Tag, 3u);
  EXPECT_EQ(list.Head->Next->Tag, 2u);
  EXPECT_EQ(list.Tail->Tag, 1u);
}

}  // namespace
}  // namespace zamp::util
