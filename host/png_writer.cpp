// PNG files through our own encoder (png_encoder.h).
#include "host/png_writer.h"

#include <vector>

#include "host/output_file.h"
#include "host/png_encoder.h"

namespace host {

bool write_png(std::FILE* file, const Picture& picture, std::string& error) {
  std::vector<uint8_t> bytes;
  // The whole PNG is built in memory first, so a picture that can't be encoded fails before a byte
  // goes to `file`.
  if (!png_file_bytes(picture, bytes, error)) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    error = "write failed";
    return false;
  }
  return true;
}

bool write_png_file(const std::string& path, const Picture& picture, std::string& error,
                    bool no_overwrite) {
  OutputFile out;
  if (!out.open(path)) {
    error = out.error();
    return false;
  }
  if (!write_png(out.file(), picture, error)) {
    // Encoding and write errors get the path in front, as in "cannot write 'a.png': write failed";
    // the messages of open and commit are passed on as they are.
    error = "cannot write '" + path + "': " + error;
    return false;
  }
  if (!out.commit(no_overwrite)) {
    error = out.error();
    return false;
  }
  return true;
}

}  // namespace host
