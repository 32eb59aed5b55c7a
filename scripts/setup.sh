#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Oxnel needs.
# Safe to run again: packages already present are skipped and the package
# index is refreshed at most once per run.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache lld
  clang-14 libclang-rt-14-dev
  juce-modules-source juce-tools fst-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev libfontconfig1-dev libasound2-dev libjack-jackd2-dev
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxext-dev libxkbcommon-dev
  libcurl4-openssl-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
  fonts-liberation2 fonts-dejavu-core
  xvfb xauth xdotool x11-utils
  ardour
)

# One query for every package (a query per package takes seconds): the installed ones are listed as "name ii".
# Packages dpkg does not know are left out of the answer, so they count as missing too.
declare -A installed=()
while read -r name status; do
  if [ "$status" = "ii" ]; then installed["$name"]=1; fi
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)

missing=()
for p in "${packages[@]}"; do
  if [ -z "${installed[$p]:-}" ]; then missing+=("$p"); fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
