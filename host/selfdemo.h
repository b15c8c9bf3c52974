// The machine's self-demonstration: a test picture in mode 13h, shown until
// a key is pressed. It runs where the demonstration program is not built.
#pragma once

namespace host {

void selfdemo_main();

}  // namespace host
