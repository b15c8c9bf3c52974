// A zlib stream of our own (RFC 1950 around RFC 1951 deflate): LZ77 over a
// 32 KiB window with hash chains, each block in dynamic Huffman codes. It
// needs no library, so the window, the headless runner and the page write
// the same bytes for the same input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// Appends the zlib stream of `size` bytes at `data` to `out`. The same input
// gives the same bytes on every platform.
void zlib_compress(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

// The same, made for speed (the frames of --frames-dir): a greedy parse
// trying two places for each match, the bytes `row` back (a picture's row
// above; 0 for none) and the last position with the same four bytes. The
// stream is larger than zlib_compress's and made many times faster.
void zlib_compress_fast(const uint8_t* data, size_t size, size_t row, std::vector<uint8_t>& out);

// The Adler-32 checksum of `size` bytes, continued from `adler` (1 to start).
uint32_t adler32(uint32_t adler, const uint8_t* data, size_t size);

// Huffman code lengths for symbols seen `counts` times (0: the symbol gets
// no code), none longer than `limit` bits; with two or more symbols used
// the code is complete (its lengths fill the code space exactly).
std::vector<uint8_t> huffman_code_lengths(std::vector<uint32_t> counts, int limit);

}  // namespace host
