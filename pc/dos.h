// The names a DOS program of the period uses for the machine, mapped onto
// the emulated PC, so that code written for real mode ports with few edits:
// port I/O (outp, inp, outpw, inpw), far pointers (MK_FP, FP_SEG, FP_OFF
// and reads and writes through them), block fills and copies (_fmemset,
// _fmemcpy, made of the PC's string instructions), the BIOS calls such
// programs make (int86 for int 10h mode sets and int 16h keys, bios_font
// for the font pointer), the console's kbhit and getch, and delay in
// virtual milliseconds. Everything is inline over pc/pc.h; write
// `using namespace dos;` at the top of a ported file. docs/porting.md shows
// a port.
#pragma once

#include <cstdint>

#include "pc/memory/memory_map.h"
#include "pc/pc.h"

namespace dos {

// --- Ports ---------------------------------------------------------------
inline int inp(uint16_t port) {
  return pc::in8(port);
}
inline int outp(uint16_t port, int value) {
  pc::out8(port, static_cast<uint8_t>(value));
  return value & 0xFF;
}
// Word in: the low byte from `port`, the high byte from `port + 1`.
inline unsigned inpw(uint16_t port) {
  const uint8_t low = pc::in8(port);
  return static_cast<unsigned>(low | pc::in8(static_cast<uint16_t>(port + 1)) << 8);
}
// Word out, as an x86 OUT DX, AX: low byte to `port`, high byte to port + 1
// (for 3C4h, 3CEh and 3D4h: index and data in one write).
inline unsigned outpw(uint16_t port, unsigned value) {
  pc::out16(port, static_cast<uint16_t>(value));
  return value & 0xFFFF;
}

// --- Far pointers --------------------------------------------------------
// A far pointer to T (uint8_t or uint16_t): a segment and a 16-bit offset.
// Arithmetic moves the offset by sizeof(T) a step and wraps within the
// segment, as real-mode address arithmetic does; reads and writes go to
// the machine's memory (display memory included, with its latches and
// write modes).
template <class T>
class Far {
  static_assert(sizeof(T) == 1 || sizeof(T) == 2, "bytes or words");

 public:
  // What *p and p[i] give: reads as a T, assigns through to memory.
  class Ref {
   public:
    explicit Ref(pc::FarPtr at) : at_(at) {}
    Ref(const Ref&) = default;
    operator T() const {  // NOLINT: reads like the plain lvalue it stands for
      if constexpr (sizeof(T) == 1) {
        return static_cast<T>(pc::peek8(at_));
      } else {
        return static_cast<T>(pc::peek16(at_));
      }
    }
    Ref& operator=(T value) {
      if constexpr (sizeof(T) == 1) {
        pc::poke8(at_, static_cast<uint8_t>(value));
      } else {
        pc::poke16(at_, static_cast<uint16_t>(value));
      }
      return *this;
    }
    Ref& operator=(const Ref& other) { return *this = static_cast<T>(other); }

   private:
    pc::FarPtr at_;
  };

  Far() = default;
  explicit Far(pc::FarPtr at) : at_(at) {}
  template <class U>
  explicit Far(Far<U> other) : at_(other.address()) {}  // a cast between far types

  Ref operator*() const { return Ref(at_); }
  Ref operator[](int32_t i) const { return Ref(at_ + i * int32_t{sizeof(T)}); }
  Far operator+(int32_t n) const { return Far(at_ + n * int32_t{sizeof(T)}); }
  Far operator-(int32_t n) const { return *this + -n; }
  Far& operator+=(int32_t n) { return *this = *this + n; }
  Far& operator++() { return *this += 1; }
  Far operator++(int) {
    const Far before = *this;
    *this += 1;
    return before;
  }
  bool operator==(const Far&) const = default;
  pc::FarPtr address() const { return at_; }

 private:
  pc::FarPtr at_;
};

// A far pointer to bytes at segment:offset.
inline Far<uint8_t> MK_FP(uint16_t segment, uint16_t offset) {
  return Far<uint8_t>(pc::FarPtr(segment, offset));
}
template <class T>
uint16_t FP_SEG(Far<T> p) {
  return p.address().seg;
}
template <class T>
uint16_t FP_OFF(Far<T> p) {
  return p.address().off;
}

// --- Block fills and copies ---------------------------------------------
// `count` bytes of `value` upward from `dst`: an odd first byte, then rep
// stosw. Into display memory each byte goes to the planes Map Mask enables.
inline Far<uint8_t> _fmemset(Far<uint8_t> dst, int value, uint16_t count) {
  const uint8_t byte = static_cast<uint8_t>(value);
  pc::FarPtr at = dst.address();
  if (count & 1) {
    pc::poke8(at, byte);
    at += 1;
  }
  pc::store_words(at, static_cast<uint16_t>(count / 2), static_cast<uint16_t>(byte * 0x0101));
  return dst;
}
// `count` bytes from `src` to `dst`, upward, as rep movsb: within display
// memory in write mode 1 each byte moves all four planes through the
// latches.
inline Far<uint8_t> _fmemcpy(Far<uint8_t> dst, Far<uint8_t> src, uint16_t count) {
  pc::copy_bytes(src.address(), dst.address(), count);
  return dst;
}

// --- BIOS calls ----------------------------------------------------------
// The register view of int86: words in x, bytes in h (low byte first).
// flags is the processor's flags word after the call: bit 0 carry, bit 6
// zero (ZF).
struct WordRegs {
  uint16_t ax, bx, cx, dx, si, di, cflag, flags;
};
struct ByteRegs {
  uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};
// Unlike the period's, a REGS starts zeroed.
union REGS {
  WordRegs x{};
  ByteRegs h;
};
inline constexpr uint16_t kZeroFlag = 0x0040;

// The services a graphics program of the period calls:
//   int 10h AH=00h   set mode AL (13h, 93h, 03h)
//   int 10h AX=1A00h display combination: AL=1Ah, BL=08h on a VGA
//   int 16h AH=00h   wait for a key: AH scan code, AL character (0 for an
//                    extended key)
//   int 16h AH=01h   the key waiting, if any, left in the buffer: AX as
//                    AH=00h gives it and ZF clear; ZF set when none waits
// Other services leave the registers as they were. `out` may be `in`.
// Returns AX.
inline int int86(int number, REGS* in, REGS* out) {
  REGS r = *in;
  r.x.cflag = 0;
  r.x.flags = 0;
  if (number == 0x10) {
    pc::Regs bios;
    bios.ax = r.x.ax, bios.bx = r.x.bx, bios.cx = r.x.cx, bios.dx = r.x.dx;
    pc::video_bios(bios);
    r.x.ax = bios.ax, r.x.bx = bios.bx, r.x.cx = bios.cx, r.x.dx = bios.dx;
  } else if (number == 0x16 && r.h.ah == 0x00) {
    r.x.ax = pc::bios_key_read();
  } else if (number == 0x16 && r.h.ah == 0x01) {
    uint16_t key = 0;
    if (pc::bios_key_peek(key)) {
      r.x.ax = key;
    } else {
      r.x.flags = kZeroFlag;
    }
  }
  *out = r;
  return r.x.ax;
}

// int 10h AX=1130h, the font pointer the BIOS returns in ES:BP for BH =
// `which`: 01h the 8x8 font interrupt vector 43h names, 03h the ROM's 8x8
// font, 06h its 8x16 font; null for others. (int86 has no ES or BP, so
// programs of the period wrapped this call; here it is one.)
inline Far<uint8_t> bios_font(uint8_t which) {
  switch (which) {
    case 0x01: {
      const uint16_t vector = 4 * pc::kVectorFont8x8;
      return MK_FP(pc::peek16(0, static_cast<uint16_t>(vector + 2)), pc::peek16(0, vector));
    }
    case 0x03: return MK_FP(pc::kRomSeg, pc::kFont8x8Off);
    case 0x06: return MK_FP(pc::kRomSeg, pc::kFont8x16Off);
    default: return MK_FP(0, 0);
  }
}

// --- Console and time ----------------------------------------------------
// Whether a key code is waiting (does not take it).
inline int kbhit() {
  return pc::key_waiting() ? 1 : 0;
}
// The next key code, blocking, no echo: an extended key gives 0 and then
// its scan code.
inline int getch() {
  return pc::key_read();
}
// Waits `ms` milliseconds of virtual time; frames go on meanwhile.
inline void delay(unsigned ms) {
  pc::idle_ms(ms);
}

}  // namespace dos
