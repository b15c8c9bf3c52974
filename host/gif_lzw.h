// The LZW compression of GIF image data: variable-length codes from the
// minimum code size + 1 up to 12 bits, a clear code at the start and
// whenever the 4096-entry table is full, packed into sub-blocks of at most
// 255 bytes. The parse is the greedy one (the longest string in the table
// at each step), found quickly: a run of one index is matched at once from
// the table's strings of that index alone, the string last followed from a
// code is tried first, others are found in a table of 32-bit entries (key
// and code together, one load a probe).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class GifLzw {
 public:
  GifLzw();

  // Appends to `out` the image data of `count` colour indices (each below
  // 2^min_code_size, which is 2 to 8): the minimum code size byte, the
  // sub-blocks and the block terminator.
  void encode(const uint8_t* index, size_t count, int min_code_size, std::vector<uint8_t>& out);

  // After encode: true when its codes fit one table at `min_code_size`
  // (the encode's table never filled, so no clear code followed the first,
  // nor would one at that size). The same indices renamed one to one then
  // parse into the same strings: their data can be written (and measured)
  // from the codes kept, without encoding again.
  bool fits_one_table(int min_code_size) const;
  // The size in bytes of what write_renamed would append.
  size_t renamed_size(int min_code_size) const;
  // Appends the image data of the last encode's indices, each index i
  // written as rename[i], at `min_code_size` (each rename[i] below 2^it).
  // Only when fits_one_table(min_code_size).
  void write_renamed(const uint8_t* rename, int min_code_size, std::vector<uint8_t>& out);

 private:
  static constexpr uint32_t kCodes = 4096;
  static constexpr uint32_t kSlots = 8192;       // twice the codes: short probes
  static constexpr uint32_t kFree = 0xFFFFFFFF;  // no hint
  static constexpr uint16_t kNoRun = 0xFFFF;

  void reset();
  void add(uint32_t prefix, uint32_t index);
  // The greedy parse of `count` (at least one) indices, through the dense
  // table or the hashed one.
  template <bool kDense>
  void walk(const uint8_t* index, size_t count);
  // Writes a data code (and keeps it while the codes fit one table).
  void emit(uint32_t code);
  // Starts the output of at most `codes` codes.
  void begin_output(std::vector<uint8_t>& out, uint32_t min, size_t codes);
  void put(uint32_t code, uint32_t bits);
  void end_output();

  // Entries (prefix << 8 | index) << 12 | code; 0 where none (no string
  // has code 0: codes of strings start past the clear and end codes).
  uint32_t slots_[kSlots];
  // For each code that stands for one index repeated: that index (kNoRun
  // for any other string); runs_[i * kCodes + n - 1] is the code of index
  // i repeated n times, for n up to run_length_[i].
  uint16_t run_of_[kCodes];
  // For each code, the string last followed from it: index << 16 | code,
  // or kFree. Repeated rows follow the same strings again: one load then,
  // no probe.
  uint32_t hint_[kCodes];
  uint16_t run_length_[256];
  // For codes of at most kDenseBits-bit indices, a table in place of the
  // hashed one: table_[code << min_ | index] holds the code of that string
  // followed by the index (low 16 bits; 0 where none) and the code of it
  // followed by the index twice (high 16 bits). A string's last index and
  // its prefix keep the second half up to date as codes are made.
  static constexpr uint32_t kDenseBits = 5;
  std::vector<uint32_t> table_;
  uint16_t parent_[kCodes];
  uint8_t last_[kCodes];
  bool dense_ = false;
  std::vector<uint16_t> runs_;
  uint32_t min_ = 2, bits_ = 3, next_ = 6;
  // The data codes of the last encode (clear and end codes apart), while
  // it fits one table.
  std::vector<uint16_t> codes_;
  bool one_table_ = true;

  std::vector<uint8_t>* out_ = nullptr;
  uint64_t acc_ = 0;
  uint32_t acc_bits_ = 0;
  // The codes packed, before they are cut into sub-blocks; room for every
  // code the output may hold, and a word more.
  std::vector<uint8_t> stream_;
  size_t stream_size_ = 0;
};

}  // namespace host
