#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures and builds one preset (default: "default").
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev
  libexpat1-dev libpng-dev locales
  # JSON documents: the skin descriptor (its reader and its art generator).
  nlohmann-json3-dev
  # Drawing and text: Cairo, Pango over fontconfig and FreeType; the fonts the tests pin.
  libcairo2-dev libpango1.0-dev libfreetype-dev libfontconfig-dev
  fonts-liberation2 fonts-dejavu-core
  # Windows and their software surfaces; a private X display and its driver for the window tests.
  libsdl2-dev xvfb xauth xdotool
  # The splash window: its own Xlib connection, the primary monitor through RandR, Cairo's Xlib surfaces.
  libx11-dev libxrandr-dev
  # The OpenGL renderer: GL and GLU, and Mesa's EGL and llvmpipe for SDL's offscreen GL contexts.
  libgl-dev libglu1-mesa-dev libegl1 libegl-mesa0 libgl1-mesa-dri
  # Real MIDI: RtMidi over the ALSA sequencer and JACK; jackd2 runs the JACK tests' private servers.
  librtmidi-dev libjack-jackd2-dev jackd2
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  # jackd2 asks whether to allow realtime priority; the tests need none, so the question is answered no.
  echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The formatter and settings tests read and write numbers under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "setup: generating the de_DE.UTF-8 locale"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi

# --packages-only: install, then stop (CI's house-rule checks need clang-format before any build).
if [[ "${1:-}" == "--packages-only" ]]; then
  exit 0
fi
preset="${1:-default}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
