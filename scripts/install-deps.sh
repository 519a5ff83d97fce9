#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need. Idempotent: apt is asked
# only when something is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang make pkg-config
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    nlohmann-json3-dev libglm-dev libboost-stacktrace-dev
    libcurl4-openssl-dev libboost-dev
    libspdlog-dev libfmt-dev strace wrk
    python3 curl clang-format
    zlib1g-dev libsodium-dev nginx-light libcpp-httplib-dev libssl-dev libpng-dev
    libfreetype-dev fonts-wqy-microhei libsdl2-dev xvfb xauth libtcod-dev libopencv-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
echo "installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
