// The program's view of the platform: the calls that are not inline.
#include "pc/pc.h"

#include <string>

#include "pc/bios/video_bios.h"

namespace pc {

Machine* g_machine = nullptr;

namespace {
// Next free byte of the program's data segment.
uint32_t g_data_next = 0;
}  // namespace

void reset_data_segment() {
  g_data_next = 0;
}

FarPtr data_alloc(uint16_t bytes) {
  // The segment holds 64 KiB; a program that asks for more gets null.
  if (g_data_next + bytes > 0x10000u) return kNullFar;
  const FarPtr p(kDataSeg, static_cast<uint16_t>(g_data_next));
  g_data_next += bytes;
  // Static storage starts zeroed, as a program's BSS does.
  for (uint32_t i = 0; i < bytes; ++i) g_machine->ram()[(p + static_cast<int32_t>(i)).linear()] = 0;
  return p;
}

void video_bios(Regs& regs) {
  bios_int10(*g_machine, regs);
}

void console_write(std::string_view text) {
  g_machine->console_write(text);
}

void program_exit(int status) {
  throw ProgramExit{status};
}

}  // namespace pc
