// Where the tests find the built picture files and key scripts: the
// WXL_DATA_DIR environment variable (ctest sets it), else the build's data
// directory compiled in, so a suite run directly finds them too.
#pragma once

#include <cstdlib>
#include <string>

namespace test_support {

inline std::string data_dir() {
  const char* dir = std::getenv("WXL_DATA_DIR");
  return dir != nullptr && dir[0] != '\0' ? dir : WXL_TEST_DATA_DIR;
}

}  // namespace test_support
