#!/usr/bin/env bash
# Installs what Lodestar needs to build, run and be tested on Debian 12.
set -euo pipefail

# A font with Chinese glyphs lets the window test measure the Traditional
# Chinese texts as a user there sees them.
packages=(
  build-essential cmake pkg-config git
  libwxgtk3.2-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  gettext python3 python3-cairo fonts-dejavu-core fonts-wqy-microhei openssl
  iproute2 procps xdg-utils
  xvfb xauth openbox x11-utils imagemagick libxtst-dev
  libmediainfo0v5
  python3-pyftpdlib vsftpd curl
  samba gvfs-backends gvfs-fuse dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  # vsftpd and the SMB server serve only inside the tests' namespaces: their
  # install must not start them (or any other service) as system services.
  policy=/usr/sbin/policy-rc.d
  made_policy=""
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo_cmd tee "$policy" >/dev/null
    $sudo_cmd chmod 755 "$policy"
    made_policy=1
  fi
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
  [ -z "$made_policy" ] || $sudo_cmd rm -f "$policy"
fi
