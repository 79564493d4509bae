#!/usr/bin/env bash
# Installs the Debian packages that Brackwen needs, skipping what is already there:
#   setup.sh play   building and playing the game (play.sh)
#   setup.sh test   that, and what the tests, benchmarks, fuzz targets and source checks need
#                   (test.sh)
#   setup.sh media  what the media generator needs (tools/media/); the game and its tests
#                   need none of it
# Run as root or with sudo available.
set -euo pipefail
play=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libx11-dev libmpg123-dev libpng-dev zlib1g-dev
)
testing=(
  libgtest-dev libbenchmark-dev
  clang libclang-rt-dev clang-format valgrind
  xvfb xdotool x11-utils libx11-6 python3 python3-numpy python3-pil
)
media=(python3 python3-numpy python3-pil espeak-ng lame sox)
case "${1:-}" in
  play) packages=("${play[@]}") ;;
  test) packages=("${play[@]}" "${testing[@]}") ;;
  media) packages=("${media[@]}") ;;
  *)
    echo "usage: $0 play|test|media" >&2
    exit 2
    ;;
esac
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
