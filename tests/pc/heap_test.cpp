// The far heap: allocation, exhaustion, release and reuse.
#include <gtest/gtest.h>

#include "pc/memory/heap.h"

namespace {

using pc::FarHeap;
using pc::FarPtr;

TEST(FarHeap, BlocksStartAtOffsetZeroAndDoNotOverlap) {
  FarHeap heap(0x2000, 0x1000);
  const FarPtr a = heap.alloc(17);  // two paragraphs
  const FarPtr b = heap.alloc(16);
  EXPECT_EQ(a, FarPtr(0x2000, 0));
  // Block a takes segments 0x2000 and 0x2001, so b begins at the next paragraph, 0x2002.
  EXPECT_EQ(b, FarPtr(0x2002, 0));
  EXPECT_EQ(heap.blocks_in_use(), 2u);
}

TEST(FarHeap, ExhaustionReturnsNull) {
  FarHeap heap(0x2000, 4096);
  EXPECT_FALSE(heap.alloc(4096).is_null());
  EXPECT_TRUE(heap.alloc(1).is_null());
  FarHeap empty(0x2000, 0);
  EXPECT_TRUE(empty.alloc(1).is_null());
  EXPECT_TRUE(heap.alloc(0).is_null());
}

TEST(FarHeap, FreedRunIsReusedFirstFit) {
  FarHeap heap(0x2000, 64 * 16);
  // Of 64 paragraphs, a takes 0-31 and b 32-47, which leaves 48-63 free. Once a is released, the
  // requests for 8 and 24 paragraphs fill its run exactly, and 17 no longer fit in the last 16.
  const FarPtr a = heap.alloc(32 * 16);
  const FarPtr b = heap.alloc(16 * 16);
  heap.free(a);
  EXPECT_EQ(heap.alloc(8 * 16), FarPtr(0x2000, 0));
  EXPECT_EQ(heap.alloc(24 * 16), FarPtr(0x2008, 0));
  EXPECT_TRUE(heap.alloc(17 * 16).is_null()) << "only 16 paragraphs remain after b";
  heap.free(b);
  EXPECT_EQ(heap.blocks_in_use(), 2u);
}

TEST(FarHeap, FreeingSomethingElseIsIgnoredAndCounted) {
  FarHeap heap(0x2000, 1024);
  const FarPtr a = heap.alloc(100);
  heap.free(FarPtr{});  // null: ignored silently
  // Only the exact start of a live block can be freed: this has the right segment but offset 4,
  // and the next lies below the heap.
  heap.free(FarPtr(a.seg, 4));
  heap.free(FarPtr(0x1000, 0));
  EXPECT_EQ(heap.bad_frees(), 2u);
  EXPECT_EQ(heap.blocks_in_use(), 1u);
  heap.free(a);
  heap.free(a);
  EXPECT_EQ(heap.bad_frees(), 3u);
  EXPECT_EQ(heap.bytes_free(), 1024u);
}

TEST(FarHeap, RequestLargerThanAnySegmentCountIsRefused) {
  FarHeap heap(0x2000, 0x80000);
  // Rounding this size up by adding 15 in 32 bits would wrap to 14, which is zero paragraphs, so a
  // huge request must not pass for a tiny one.
  EXPECT_TRUE(heap.alloc(0xFFFFFFFFu).is_null());
  EXPECT_FALSE(heap.alloc(0x10000).is_null());
}

}  // namespace
