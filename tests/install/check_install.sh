#!/usr/bin/env bash
# The installed tree: cmake --install into a temporary prefix gives wxl, its
# data, the headers, the libraries, the CMake package and the pkg-config
# file; the tree moved elsewhere still runs the demonstration with its
# picture files, frame for frame as the build tree's wxl does.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/wxl share/wxl/zubface.pcx share/wxl/bhole.pcx share/wxl/tour.keys \
         include/wxl/pc/pc.h include/wxl/gfx/gfx.h include/wxl/host/wxl.h \
         lib/libwxl_pc.a lib/libwxl_gfx.a lib/libwxl_front_end.a \
         lib/cmake/wxl/wxlConfig.cmake lib/cmake/wxl/wxlTargets.cmake lib/pkgconfig/wxl.pc; do
  [ -e "$work/prefix/$f" ] || fail "missing $f"
done
# No path of the build machine compiled in.
if grep -qaF "$build/data" "$work/prefix/bin/wxl"; then
  fail "the build's data directory is compiled into the installed wxl"
fi

# Moved, run from an empty directory: the sprite demonstration (j) reads
# zubface.pcx from the data beside the executable.
mv "$work/prefix" "$work/moved"
mkdir "$work/cwd" "$work/empty"
cd "$work/cwd"
"$work/moved/bin/wxl" --headless --demo j --keys "1s x" --frame-hashes installed.txt 2>/dev/null
"$build/host/wxl" --headless --demo j --keys "1s x" --frame-hashes built.txt 2>/dev/null
"$build/host/wxl" --headless --demo j --keys "1s x" --dir "$work/empty" --frame-hashes nodata.txt 2>/dev/null
cmp -s installed.txt built.txt || fail "the installed wxl's frames differ from the build tree's"
if cmp -s installed.txt nodata.txt; then fail "the run does not show whether the data was found"; fi
echo "check_install: ok"
