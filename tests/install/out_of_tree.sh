#!/usr/bin/env bash
# A program of one's own against the installed package, as a user builds
# it: cmake --install into a temporary prefix, then one example built out of
# the tree with find_package(wxl) and one with pkg-config, each run headless
# and its frame checked against the pin of tests/host/test_examples.cpp;
# where the build records video, the first also records an MP4 (the front
# end opens FFmpeg's libraries, as SDL's, itself: the program links none).
# Usage: out_of_tree.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$(pwd)
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "out_of_tree: $*" >&2; exit 1; }

# The pinned hash of an example's frame, from the suite's table.
pin() {
  sed -n "s/.*{\"$1\", {{$2, \"\([0-9a-f]*\)\"}.*/\1/p" tests/host/test_examples.cpp
}
# Runs an example headless to frame N and checks that frame's hash.
check() {
  local binary=$1 name=$2 frame=$3
  local expected
  expected=$(pin "$name" "$frame")
  [ -n "$expected" ] || fail "no pin for $name frame $frame"
  (cd "$work" && "$binary" --headless --frames $((frame + 1)) --frame-hashes "$name.hashes" 2>/dev/null)
  local got
  got=$(awk -v n="$frame" '$1 == n { print $2 }' "$work/$name.hashes")
  [ "$got" = "$expected" ] || fail "$name frame $frame: $got, pinned $expected"
  echo "out_of_tree: $name frame $frame $got as pinned"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null

# find_package(wxl)
mkdir "$work/cmake-project"
cp examples/hello.cpp "$work/cmake-project/"
cat > "$work/cmake-project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(hello CXX)
find_package(wxl REQUIRED)
add_executable(hello hello.cpp)
target_link_libraries(hello PRIVATE wxl::gfx wxl::front_end)
CMAKE
cmake -S "$work/cmake-project" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/cmake-build" >/dev/null
check "$work/cmake-build/hello" hello 10
# The window's and the video's libraries are opened when used, not linked;
# the PNG and GIF encoders are wxl's own.
if readelf -d "$work/cmake-build/hello" | grep -qE 'NEEDED.*(libSDL2|libX11|libav|libswscale|libpng)'; then
  fail "hello is linked with a library the front end does not need at start"
fi
if grep -q '^FFMPEG_FOUND:INTERNAL=1$' "$build/CMakeCache.txt"; then
  (cd "$work" && "$work/cmake-build/hello" --headless --frames 20 --record hello.mp4 2>/dev/null) ||
    fail "hello could not record a video"
  # An MP4 begins with its file type box.
  [ "$(dd if="$work/hello.mp4" bs=1 skip=4 count=4 2>/dev/null)" = ftyp ] ||
    fail "hello.mp4 is not an MP4 file"
  echo "out_of_tree: hello recorded hello.mp4"
fi

# pkg-config
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
# shellcheck disable=SC2046
c++ -O2 "$source_dir/examples/tweaked.cpp" $(pkg-config --cflags --libs wxl) -o "$work/tweaked"
check "$work/tweaked" tweaked 10
