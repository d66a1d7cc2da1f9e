#!/usr/bin/env bash
# Installs, with apt-get, whatever the build, the game and the tests need and is missing.
# With --list, prints the Debian packages it installs, one a line, and changes nothing
# (scripts/check_packages.py holds the build to that list).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  llvm-14 # llvm-ar and llvm-ranlib, which CMake takes for the clang tree's static libraries
  lld # links both trees' executables (CMake uses it when it finds ld.lld)
  googletest libgtest-dev libgmock-dev libbenchmark-dev libglm-dev
  zlib1g-dev libpng-dev libfreetype-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libsdl2-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  zip unzip sox imagemagick python3 xvfb
  clang-format # holds every C and C++ file to its folder's .clang-format (scripts/format_check.sh)
  assimp-utils # the independent OBJ reader the Collada writer tests compare with
  nlohmann-json3-dev # the conformance runner reads input events
  haxe # compiles the ActionScript 3 classes of the byte-code reader's tests
  golang-1.19-src # PngSuite, read by the PNG loader tests
  librsvg2-bin # rsvg-convert draws the reference pictures of the Flash renderer's tests
  nodejs # runs the independent SWF and action parsers that check tools/swf_writer
  fonts-liberation2 # Liberation Sans, the font file the game asks for
  fonts-ipafont-gothic # the Japanese glyphs added to that font file at build time
  python3-fonttools # the independent font reading the glyph provider tests compare with
  python3-pil # Pillow lays out and measures text for the text field tests and paints the aircraft
  python3-numpy # the terrain tool draws the missions' lands, maps and skies with it
  python3-scipy # filters of the sound effects' synthesiser, spectra of the sound sheet and test
  duktape-dev # the reference interpreter the ActionScript benchmark runs beside ours
  flite # speaks most radio speakers' voice clips at build time
  festival festvox-us-slt-hts # the briefing officer's voice clips and the briefings
  python3-mido # writes the music's scores as MIDI files at build time
  fluidsynth fluid-soundfont-gm # plays those MIDI files with a General MIDI soundfont
)
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
# npm packages, installed globally: the SWF and ActionScript byte-code parsers.
npm_packages=(swf-parser@0.14.1 avm1-parser@0.14.0)

install_npm_packages() {
  local root missing_npm=()
  # Debian's nodejs comes without npm; other builds of it bring their own.
  if ! command -v npm >/dev/null; then
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends npm
  fi
  root=$(npm root -g)
  for p in "${npm_packages[@]}"; do
    [ -d "$root/${p%@*}" ] || missing_npm+=("$p")
  done
  [ ${#missing_npm[@]} -eq 0 ] && return 0
  echo "Installing from npm: ${missing_npm[*]}"
  "${sudo_cmd[@]}" npm install -g --no-fund --no-audit "${missing_npm[@]}"
}

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  install_npm_packages
  exit 0
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_npm_packages
