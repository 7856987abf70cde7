#!/bin/sh
# Installs the Debian packages the game, its tools and its tests use.
# Runs apt-get as root, through sudo otherwise, and prints the command when neither works.
set -eu

PACKAGES="build-essential cmake pkg-config clang libclang-rt-14-dev \
libsdl1.2-dev libsdl-net1.2-dev libsdl-mixer1.2-dev \
libx11-dev libgl-dev libfreetype-dev libglew-dev libglu1-mesa-dev libgl1-mesa-dri libdevil-dev libtinyxml2-dev libimgui-dev \
libgtest-dev libgmock-dev \
xvfb xauth xdotool x11-utils imagemagick \
python3 python3-pil python3-numpy python3-xlib sox libsox-fmt-mp3 lame fonts-dejavu-core fonts-dejavu-extra \
iproute2 procps desktop-file-utils \
dpkg-dev debhelper lintian appstream"

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" = 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO="sudo"
else
    echo "Please run: sudo apt-get install -y$missing" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing
