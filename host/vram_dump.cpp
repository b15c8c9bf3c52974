// Placeholder while the adapter has no inspection view.
#include "host/vram_dump.h"

namespace host {

std::vector<uint8_t> vram_dump(const pc::Machine&) {
  return {};
}

bool write_vram_dump(const pc::Machine&, const std::string&, std::string& error) {
  error = "--dump-vram: this build's VGA model has no inspection view";
  return false;
}

}  // namespace host
