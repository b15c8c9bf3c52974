// The video BIOS (interrupt 10h): display combination and mode sets. It
// programs the adapter through the port bus and display memory, as a real
// BIOS does, so a mode set costs bus time like any other program code.
#pragma once

#include <cstdint>

namespace pc {

class Machine;
struct Regs;

// AX=1A00h: AL=1Ah and BL=08h (VGA, colour display) on a VGA; a machine
// configured with another adapter leaves the registers unchanged, as a BIOS
// without the function does. AH=00h: set mode AL (13h, 03h; bit 7 keeps
// display memory). Other functions and modes do nothing.
void bios_int10(Machine& machine, Regs& regs);

// Mode set: 13h or 03h, bit 7 set to keep display memory.
void bios_set_mode(Machine& machine, uint8_t mode);

// Writes `text` into the text buffer at (column, row) with attribute `attr`,
// wrapping at column 80; for front ends that show a DOS screen.
void bios_write_text(Machine& machine, int column, int row, const char* text, uint8_t attr);

}  // namespace pc
