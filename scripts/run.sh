#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), then runs the updater against the simulated ORBEL: no
# hardware needed. orbel-sim plays a device running firmware 1.4.9.9 on the MIDI bridge.
# With a display ($DISPLAY set) the updater's window opens on it, for a user to click through the
# update. Without one, or with --headless, FirmwareUpdater runs unattended: "-SILENT" twice (the
# first run restarts the device into its bootloader, the second updates it) and
# "-RETURN_UPDATE_MODE_STATUS" once. The device's version is shown before and after.
# Usage: scripts/run.sh [--headless] [preset]
set -euo pipefail
cd "$(dirname "$0")/.."
headless=0
preset="default"
for arg in "$@"; do
  case "$arg" in
    --headless) headless=1 ;;
    -*) echo "usage: scripts/run.sh [--headless] [preset]" >&2; exit 2 ;;
    *) preset="$arg" ;;
  esac
done
if [[ -z "${DISPLAY:-}" ]]; then headless=1; fi
scripts/setup.sh "$preset"

build="build/$preset"
updater="$build/Panel/FirmwareUpdater"
sim="$build/tools/OrbelSimulator/orbel-sim"
writer="$build/tools/ImageWriter/orbel-image-writer"
key_name="$(sed -n 's/^ORBEL_DRIVER_PRODUCT_CODE_KEY:[A-Z]*=//p' "$build/CMakeCache.txt")"

work="$(mktemp -d "${TMPDIR:-/tmp}/orbel-run.XXXXXX")"
sim_pid=""
cleanup() {
  if [[ -n "$sim_pid" ]]; then
    kill -TERM "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The driver entry, the bridge socket and the sample image live in the work folder.
export ZQ_REGISTRY_DIR="$work/registry"
export ORBEL_MIDI_BACKEND=virtual
export ORBEL_MIDI_BRIDGE="$work/bridge.sock"
scripts/install-driver-entry.sh --registry-dir "$ZQ_REGISTRY_DIR" --key-name "$key_name" >/dev/null
"$writer" --out "$work/UpdateImage.vbin" \
  --region 0xA5B1 --random-section 0x08000000:4096:1 \
  --region 0xA5B1 --random-section 0x08010000:2048:2
image="-ABSOLUTE_FIRMWARE_FILE_PATH=$work/UpdateImage.vbin"

state="$work/device.state"
"$sim" --mode firmware --version 1.4.9.9 --state-file "$state" \
  --transcript-file "$work/device.transcript" >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!

# Waits (up to 30 s) until the device's state file has the line.
await_state() {
  for _ in $(seq 3000); do
    if grep -qx "$1" "$state" 2>/dev/null; then return 0; fi
    sleep 0.01
  done
  echo "run: the device never reached \"$1\"" >&2
  return 1
}
show_device() {
  echo "device: $(sed -n 's/^mode=//p' "$state"), version $(sed -n 's/^version=//p' "$state")"
}
run_updater() {
  echo "\$ FirmwareUpdater $*"
  local code=0
  "$updater" "$@" || code=$?
  echo "exit code $code"
}

await_state "mode=firmware"
show_device
if ((headless == 0)); then
  # The window finds the device on the bridge at start-up; "UPDATE FIRMWARE" updates it, "EXIT" ends.
  run_updater "$image"
  await_state "host=none"
  show_device
  exit 0
fi
run_updater -SILENT "$image"
await_state "mode=bootloader"
show_device
echo "(finding a device in its bootloader takes about 15 s: six unanswered queries, then the probe)"
run_updater -SILENT "$image"
await_state "mode=firmware"
show_device
run_updater -RETURN_UPDATE_MODE_STATUS "$image"
echo "device commands received: $(grep -c ' received type=s ' "$work/device.transcript" || true)"
