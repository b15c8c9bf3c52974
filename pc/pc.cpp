// The program's view of the platform: each call goes to the bound machine.
#include "pc/pc.h"

#include <string>

#include "pc/bios/video_bios.h"
#include "pc/machine/machine.h"

namespace pc {

Machine* g_machine = nullptr;
BusCore* g_bus = nullptr;

MachineScope::MachineScope(Machine& m) : previous_(g_machine), previous_bus_(g_bus) {
  g_machine = &m;
  g_bus = &m;
}
MachineScope::~MachineScope() {
  g_machine = previous_;
  g_bus = previous_bus_;
}

namespace {
// Next free byte of the program's data segment.
uint32_t g_data_next = 0;
}  // namespace

void reset_data_segment() {
  g_data_next = 0;
}

void store_words(FarPtr dst, uint16_t count, uint16_t value) {
  g_machine->store_words(dst, count, value);
}
void copy_bytes(FarPtr src, FarPtr dst, uint16_t count) {
  g_machine->copy_bytes(src, dst, count);
}

uint8_t key_read() {
  return g_machine->key_read();
}
bool key_waiting() {
  return g_machine->key_waiting();
}
uint16_t bios_key_read() {
  return g_machine->bios_key_read();
}
bool bios_key_peek(uint16_t& key) {
  return g_machine->bios_key_peek(key);
}
void idle_ms(uint32_t ms) {
  g_machine->idle_until(g_machine->now() + Picos{ms} * (kPicosPerSecond / 1000));
}

FarPtr heap_alloc(uint32_t bytes) {
  return g_machine->heap.alloc(bytes);
}
void heap_free(FarPtr block) {
  g_machine->heap.free(block);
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

void console_write(const char* text) {
  g_machine->console_write(text);
}

void program_exit(int status) {
  throw ProgramExit{status};
}

}  // namespace pc
