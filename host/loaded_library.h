// A table of functions looked up in libraries opened on first use, or why
// it could not be filled (video_library.cpp, window_library.cpp).
#pragma once

#include <dlfcn.h>

#include <string>

namespace host {

// The loader's reason for its last failure, or `fallback` when it gives none.
inline std::string loader_error(const char* fallback) {
  const char* why = dlerror();
  return why != nullptr ? why : fallback;
}

template <class Table>
struct LoadedTable {
  Table table{};
  std::string error;  // empty when every function that must be there was found
};

// The table, or nullptr with `error` set to why it is missing.
template <class Table>
const Table* table_or_error(const LoadedTable<Table>& loaded, std::string& error) {
  if (!loaded.error.empty()) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.table;
}

}  // namespace host
