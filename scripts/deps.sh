#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing GYROLUX need.
# As root it installs what is missing; otherwise it prints the apt-get line that would.
# Usage: scripts/deps.sh run|test|web|web-test|npm|bench
set -euo pipefail

# OpenCASCADE builds the STEP module (gyrolux-step.so), which the program loads only to write STEP.
packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev console-setup-linux
          libtinygltf-dev nlohmann-json3-dev libcairo2-dev libocct-foundation-dev libocct-modeling-data-dev
          libocct-modeling-algorithms-dev libocct-data-exchange-dev)
case "${1:-run}" in
  # The browser build: emscripten's compiler (its JavaScript tools need acorn) and the fonts it
  # preloads; its tests drive the page in Debian's Chromium with puppeteer-core from npm.
  web) packages=(cmake make emscripten node-acorn console-setup-linux libtinygltf-dev
                 nlohmann-json3-dev) ;;
  web-test) packages=(cmake make emscripten node-acorn console-setup-linux libtinygltf-dev
                      nlohmann-json3-dev chromium) ;;
  npm) packages=(npm) ;;
  # The benchmarks that time OpenSCAD beside gyrolux (bench/*openscad*.sh, bench/thread_vs_bosl2.sh).
  bench) packages=(openscad) ;;
esac
if [ "${1:-run}" = test ]; then
  packages+=(googletest libgtest-dev libbenchmark-dev xvfb xdotool imagemagick povray
             assimp-utils admesh lib3mf-dev prusa-slicer unzip clang libclang-rt-14-dev
             poppler-utils librsvg2-bin)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The glTF validator comes from npm, so the tests need the node and npm commands. A node from
# elsewhere brings its own npm, so the commands count, not Debian's packages of those names,
# which are asked for only when a command is missing.
if [ "${1:-run}" = test ]; then
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
