#!/usr/bin/env bash
# Records the ORBEL driver in the machine registry hive, as the driver's installer does on Windows.
#
# On Linux the device runs on the kernel's class-compliant USB-MIDI driver, so the "installed
# driver version" is the running kernel's version (its leading numbers, e.g. 6.1.0 of
# 6.1.0-18-amd64). The updater's driver check reads two entries of the hive file
# <registry dir>/machine.reg:
#   [HKEY_LOCAL_MACHINE\Software\Velmora\Audio\Drivers\<key name>]  "ProductCode"="<product code>"
#   [HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\<product code>]
#                                                                    "DisplayVersion"="<version>"
# Both sections are written anew; every other section of the file is kept as it is.
#
# Usage: install-driver-entry.sh --key-name '{GUID}' [--registry-dir DIR] [--product-code '{GUID}']
#                                [--version X.Y.Z]
set -euo pipefail

registry_dir="/etc/orbel-updater/registry"
key_name=""
product_code="{8C6E2F14-3B7A-4D59-9E21-6A0F4C3B7D18}"
version=""

while (($#)); do
  case "$1" in
    --registry-dir) registry_dir="$2"; shift 2 ;;
    --key-name) key_name="$2"; shift 2 ;;
    --product-code) product_code="$2"; shift 2 ;;
    --version) version="$2"; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) echo "install-driver-entry: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

if [[ -z "$key_name" ]]; then
  echo "install-driver-entry: --key-name is required (the build's ORBEL_DRIVER_PRODUCT_CODE_KEY)" >&2
  exit 2
fi
if [[ -z "$version" ]]; then
  version="$(uname -r | sed -E 's/^([0-9]+(\.[0-9]+)*).*/\1/')"
fi
if ! [[ "$version" =~ ^[0-9]+(\.[0-9]+)*$ ]]; then
  echo "install-driver-entry: '$version' is no dotted version number" >&2
  exit 1
fi
# Texts go between double quotes in the hive: only \ and " need escapes, and none is expected.
for text in "$key_name" "$product_code"; do
  if [[ "$text" == *[\\\"\]\[]* || -z "$text" ]]; then
    echo "install-driver-entry: '$text' cannot name a registry key" >&2
    exit 1
  fi
done

driver_section="HKEY_LOCAL_MACHINE\\Software\\Velmora\\Audio\\Drivers\\${key_name}"
uninstall_section="HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${product_code}"
hive="${registry_dir}/machine.reg"
header="Windows Registry Editor Version 5.00"

mkdir -p "$registry_dir"
tmp="$(mktemp "${registry_dir}/.machine.reg.XXXXXX")"
trap 'rm -f "$tmp"' EXIT

{
  if [[ -s "$hive" ]]; then
    # Keep every section but the two written below (section names compare without case), without
    # trailing blank lines, so that repeated runs leave the same file.
    awk -v a="[${driver_section}]" -v b="[${uninstall_section}]" '
      BEGIN { a = tolower(a); b = tolower(b); skip = 0; blanks = 0 }
      /^\[/ { line = $0; sub(/[ \t\r]+$/, "", line); skip = (tolower(line) == a || tolower(line) == b) }
      skip { next }
      /^[ \t\r]*$/ { blanks++; next }
      { for (; blanks > 0; blanks--) print ""; print }
    ' "$hive"
  else
    printf '%s\n' "$header"
  fi
  printf '\n[%s]\n"ProductCode"="%s"\n' "$driver_section" "$product_code"
  printf '\n[%s]\n"DisplayVersion"="%s"\n' "$uninstall_section" "$version"
} > "$tmp"

chmod 644 "$tmp"
mv -f "$tmp" "$hive"
trap - EXIT
echo "install-driver-entry: driver ${key_name} recorded with version ${version} in ${hive}"
