// Where a program's data lies relative to its own executable, so that an
// installed tree can be moved and a build tree needs no install: nothing of
// the machine that built it is compiled in.
#pragma once

#include <initializer_list>
#include <string>

namespace host {

// The directory of the running executable (from /proc/self/exe, else from
// `argv0`); empty when it cannot be told.
std::string executable_dir(const char* argv0);

// The first of `relative` (paths relative to the executable's directory)
// that is a directory, as a path; empty when none is.
std::string data_dir_beside_executable(const char* argv0,
                                       std::initializer_list<const char*> relative);

}  // namespace host
