#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, when they are missing.
# Usage: scripts/setup-debian.sh [play|test|fuzz|sanitize|sim]   (test also installs what the tests and benchmarks
# need; fuzz what tools/fuzz.sh needs: clang with its sanitizer and fuzzer runtimes, and python3 for the seeds;
# sanitize what scripts/sanitize.sh needs: both of those; sim what tools/economy.sh needs to draw the economy
# simulator's plots: python3 with matplotlib)
set -euo pipefail

purpose=${1:-play}
packages=(build-essential cmake ninja-build pkg-config
          libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
          nlohmann-json3-dev libpugixml-dev libcurl4-openssl-dev libssl-dev
          fonts-dejavu-core fonts-noto-cjk)
if [ "$purpose" = test ]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev python3)
elif [ "$purpose" = fuzz ]; then
    packages+=(clang libclang-rt-14-dev python3)
elif [ "$purpose" = sanitize ]; then
    packages+=(libgtest-dev libgmock-dev python3 clang libclang-rt-14-dev)
elif [ "$purpose" = sim ]; then
    packages+=(python3 python3-matplotlib)
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing Debian packages: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
