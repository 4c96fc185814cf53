#!/usr/bin/env bash
# The Debian packages of .ci/packages.txt, by section.
#
#   scripts/packages.sh sections             every section, "name required|optional"
#   scripts/packages.sh list [SECTION...]    the packages of these sections (default: all)
#   scripts/packages.sh missing [SECTION...] those of them that are not installed
#   scripts/packages.sh install [SECTION...] install the missing ones (as root: apt-get)
#
# scripts/run.sh, scripts/test.sh and .ci/run source this file and call
# vorn_require_packages.
set -euo pipefail

vorn_package_file="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/.ci/packages.txt"

# "name required" or "name optional", one line per section, in file order.
vorn_package_sections() {
  awk '{ sub(/#.*/, ""); gsub(/^[ \t]+|[ \t]+$/, "") }
       /^\[.*\]$/ { n = split(substr($0, 2, length($0) - 2), w, /[ \t]+/)
                    print w[1], (n > 1 && w[2] == "optional") ? "optional" : "required" }' \
    "$vorn_package_file"
}

# Sections of one kind: vorn_package_sections_of required|optional
vorn_package_sections_of() {
  vorn_package_sections | awk -v kind="$1" '$2 == kind { print $1 }'
}

# The packages of the named sections (all sections when none is named).
vorn_package_list() {
  local known
  known=$(vorn_package_sections | awk '{ print $1 }')
  for s in "$@"; do
    if ! grep -qx -- "$s" <<<"$known"; then
      echo "packages.sh: no section [$s] in $vorn_package_file" >&2
      return 2
    fi
  done
  # Packages of the i386 architecture (wine32:i386) only where it can be
  # added, on amd64.
  local arch
  arch=$(dpkg --print-architecture 2>/dev/null || echo unknown)
  awk -v want=" $* " -v file="$vorn_package_file" -v arch="$arch" '
       { sub(/#.*/, ""); gsub(/^[ \t]+|[ \t]+$/, "") }
       $0 == "" { next }
       /^\[.*\]$/ { split(substr($0, 2, length($0) - 2), w, /[ \t]+/); section = w[1]; next }
       section == "" { printf "packages.sh: %s:%d: \"%s\" is in no section\n", file, NR, $0 > "/dev/stderr"
                       bad = 1; exit }
       /:i386$/ && arch != "amd64" { next }
       want == "  " || index(want, " " section " ") { print }
       END { exit bad ? 2 : 0 }' "$vorn_package_file"
}

# Those of the given packages that dpkg does not have installed.
vorn_package_missing() {
  local p
  for p in "$@"; do
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = installed ] || echo "$p"
  done
}

vorn_apt_updated=""

# Installs the given packages with apt-get (root only): adds the i386
# architecture first when a package asks for it, runs apt-get update once.
vorn_apt_install() {
  export DEBIAN_FRONTEND=noninteractive
  if printf '%s\n' "$@" | grep -q ':i386$' &&
     ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386 || return 1
    vorn_apt_updated=""
  fi
  if [ -z "$vorn_apt_updated" ]; then
    apt-get update -qq || return 1
    vorn_apt_updated=1
  fi
  apt-get install -y -qq --no-install-recommends "$@" >/dev/null || {
    echo "packages.sh: apt-get install $* failed" >&2; return 1; }
}

# vorn_require_packages WHO SECTION...
# Makes sure the packages of these sections are installed: as root, installs
# the missing ones; otherwise prints the command that installs them and
# returns 1. On a machine without dpkg it says so and returns 0.
vorn_require_packages() {
  local who=$1; shift
  local packages missing
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "$who: no dpkg here: cannot check for the Debian packages of [$*] (.ci/packages.txt); going on" >&2
    return 0
  fi
  packages=$(vorn_package_list "$@") || return 2
  # shellcheck disable=SC2086
  missing=$(vorn_package_missing $packages)
  [ -n "$missing" ] || return 0
  missing=$(echo $missing)
  if [ "$(id -u)" = 0 ]; then
    echo "$who: installing the missing Debian packages: $missing"
    # shellcheck disable=SC2086
    vorn_apt_install $missing || return 1
    return 0
  fi
  local root
  root=$(cd "$(dirname "$vorn_package_file")/.." && pwd)
  {
    echo "$who: these Debian packages are missing: $missing"
    echo "$who: install them (as root) with:"
    echo
    echo "    sudo $root/scripts/packages.sh install $*"
    echo
    echo "$who: then run this again."
  } >&2
  return 1
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  command=${1:-}
  [ $# -gt 0 ] && shift
  case $command in
    sections) vorn_package_sections ;;
    list) vorn_package_list "$@" ;;
    missing) packages=$(vorn_package_list "$@"); vorn_package_missing $packages ;;
    install)
      packages=$(vorn_package_list "$@")
      missing=$(vorn_package_missing $packages)
      if [ -z "$missing" ]; then echo "packages.sh: all installed"; exit 0; fi
      if [ "$(id -u)" != 0 ]; then
        echo "packages.sh: installing needs root: sudo $0 install $*" >&2; exit 1
      fi
      echo "packages.sh: installing" $missing
      vorn_apt_install $missing
      ;;
    *) sed -n '2,10p' "$0" >&2; exit 2 ;;
  esac
fi
