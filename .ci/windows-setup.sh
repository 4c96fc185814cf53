#!/usr/bin/env bash
# Installs what the Windows DLL builds and their tests need on a Debian
# machine: the MinGW-w64 cross compilers for 32-bit and 64-bit Windows, and
# Wine to run 32-bit and 64-bit Windows programs (wine32 is an i386 package,
# so the i386 architecture is added first). Safe to run again.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
sudo=""
if [ "$(id -u)" != 0 ]; then sudo=sudo; fi

if [ "$(dpkg --print-architecture)" = amd64 ] &&
   ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine64)
if dpkg --print-foreign-architectures | grep -qx i386; then packages+=(wine32:i386); fi
$sudo apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
echo "windows-setup: installed ${packages[*]}"
