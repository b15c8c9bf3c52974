// The browser front end for any program: what wxl::run is in a page. It
// reads the page's URL options, then runs the program live (again and
// again, with a restart) or once through a key script in virtual time.
#pragma once

#include <string_view>

#include "host/wxl.h"

namespace web {

// `name` tells the page's tests which program runs ("demo", "program").
int run_page(int argc, char** argv, const wxl::Program& program, std::string_view name);

}  // namespace web
