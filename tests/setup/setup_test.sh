#!/usr/bin/env bash
# scripts/setup on the machines a newcomer may have, with the system's
# commands replaced by stand-ins: root or not, with or without sudo,
# online, offline, everything installed, no apt at all. Each case checks the
# status and the lines on standard error (one per step, never the package
# manager's own output, which goes to the log).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
setup=$here/../../scripts/setup
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Stand-ins, driven by variables: FAKE_UID, FAKE_INSTALLED (packages dpkg
# reports installed), FAKE_NET (up, down), FAKE_SUDO_N (0: sudo -n works).
mkdir -p "$work/stubs"
cat >"$work/stubs/id" <<'S'
#!/bin/sh
echo "${FAKE_UID:-0}"
S
cat >"$work/stubs/dpkg-query" <<'S'
#!/bin/sh
p=$3
case " $FAKE_INSTALLED " in *" $p "*) printf 'install ok installed'; exit 0 ;; esac
exit 1
S
cat >"$work/stubs/apt-get" <<'S'
#!/bin/sh
case " $* " in
  *" update "*)
    echo "Get:1 lists"
    [ "$FAKE_NET" = up ] || { echo "W: Failed to fetch lists"; exit 100; } ;;
  *" --print-uris "*)
    for p in $(echo "$*" | tr ' ' '\n' | grep -v '^-' | grep -v install); do
      echo "'http://mirror/pool/${p}_1.0_amd64.deb' ${p}_1.0_amd64.deb 1000 SHA256:00"
    done
    echo "'http://mirror/pool/libdep_2.0_amd64.deb' libdep_2.0_amd64.deb 1000 SHA256:00" ;;
  *" --download-only "*)
    case " $* " in *" nosuchpkg "*) echo "E: Unable to locate package nosuchpkg"; exit 100 ;; esac
    echo "Get:2 packages"
    [ "$FAKE_NET" = up ] || { echo "E: Failed to fetch http://mirror/pool/x.deb"; exit 100; } ;;
  *" install "*)
    echo "Unpacking x"; echo "Setting up x" ;;
esac
exit 0
S
cat >"$work/stubs/sudo" <<'S'
#!/bin/sh
if [ "$1" = -n ]; then exit "${FAKE_SUDO_N:-0}"; fi
exec "$@"
S
chmod +x "$work/stubs/"*
# A PATH with the few tools the script uses, so that the machine's own
# sudo or apt-get is never found.
mkdir -p "$work/bin" "$work/bin-sudo"
for t in bash sh sed grep tr mkdir dirname cat; do ln -s "$(command -v "$t")" "$work/bin/$t"; done
for t in id dpkg-query apt-get; do ln -s "$work/stubs/$t" "$work/bin/$t"; done
for t in "$work/bin/"*; do ln -s "$(readlink "$t")" "$work/bin-sudo/$(basename "$t")"; done
ln -s "$work/stubs/sudo" "$work/bin-sudo/sudo"
mkdir -p "$work/bin-noapt"
for t in bash sh sed grep tr mkdir dirname cat; do ln -s "$(command -v "$t")" "$work/bin-noapt/$t"; done
ln -s "$work/stubs/id" "$work/bin-noapt/id"

passed=0
failed=0
# case NAME PATHDIR UID SUDO_N NET INSTALLED GROUPS -- STATUS LINES PATTERN...
# Every PATTERN (extended regex) must match some line; LINES is the number
# of lines on standard error; the log must never reach standard error.
check() {
  local name=$1 bin=$2 uid=$3 sudo_n=$4 net=$5 installed=$6 groups=$7 want_status=$8 want_lines=$9
  shift 9
  local out status log=$work/$name.log
  out=$(env -i PATH="$work/$bin" FAKE_UID="$uid" FAKE_SUDO_N="$sudo_n" FAKE_NET="$net" \
    FAKE_INSTALLED="$installed" WXL_SETUP_LOG="$log" bash "$setup" $groups 2>&1 </dev/null)
  status=$?
  local lines=0 why=""
  [ -n "$out" ] && lines=$(printf '%s\n' "$out" | wc -l)
  [ "$status" -eq "$want_status" ] || why+=" status $status, not $want_status;"
  [ "$lines" -eq "$want_lines" ] || why+=" $lines lines, not $want_lines;"
  for pattern in "$@"; do
    printf '%s\n' "$out" | grep -Eq -- "$pattern" || why+=" no line matches '$pattern';"
  done
  if printf '%s\n' "$out" | grep -Eq 'Unpacking|Setting up|Get:|command not found|^[EW]:'; then
    why+=" the package manager's output reached the terminal;"
  fi
  if [ -z "$why" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL $name:$why" >&2
    printf '  | %s\n' "$out" >&2
  fi
}

all_run="cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libxxhash-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev"
check installed bin 1000 1 down "$all_run" run 0 0
check root_online bin 0 0 up "" run 0 5 '^setup: installing 11 packages: cmake ninja-build' \
  '^setup: downloading$' '^setup: unpacking and configuring$' '^setup: done$'
check no_sudo bin 1000 0 up "" run 1 1 'needs root: run this as root, or install sudo' \
  'apt-get install cmake ninja-build g\+\+ pkg-config libsdl2-dev libpng-dev libxxhash-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev$'
check sudo_no_password bin-sudo 1000 0 up "" run 0 5 '^setup: done$'
check sudo_needs_password bin-sudo 1000 1 up "" run 1 1 'sudo needs a password and there is no terminal'
check offline bin 0 0 down "" "run test" 1 5 'could not update the package lists.*log: ' \
  'could not download cmake .*googletest .*xauth and 1 more packages that they need \(no network to the package mirror\?\); log: .*offline.log$'
check only_what_is_missing bin 0 0 up "cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev" run 0 5 \
  '^setup: installing 1 packages: libxxhash-dev$'
check web_and_run_share bin 0 0 up "" "run web" 0 5 \
  '^setup: installing 14 packages: cmake ninja-build g\+\+ pkg-config libsdl2-dev libpng-dev libxxhash-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev googletest emscripten python3$'
check no_apt bin-noapt 0 0 up "" run 1 1 'no apt-get.*install these or their equivalents: cmake'
check unknown_group bin 0 0 up "" nonsense 2 1 "unknown group 'nonsense'"

# The log keeps what the package manager said.
grep -q 'Setting up' "$work/root_online.log" && passed=$((passed + 1)) ||
  { failed=$((failed + 1)); echo "FAIL log: no package manager output in the log" >&2; }

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
