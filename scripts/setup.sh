#!/usr/bin/env bash
# Installs what the build, the program and the tests need on Debian 12 (run as root).
# fonts-wqy-microhei gives the Chinese interface its glyphs (a plain machine shows boxes);
# qt6-translations-l10n gives Qt's own buttons and file dialogs their Chinese texts.
# libxlsxwriter, minizip and FreeXL write and read the table sheets; the python3 spreadsheet
# modules, xlsx2csv and poppler-utils let the tests check those workbooks and the printouts.
# qt6-multimedia-dev plays the alert tones' preview; without it the preview is silent.
# Skips apt entirely when everything is already there.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev qt6-multimedia-dev
  libjsoncpp-dev libusb-1.0-0-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev lld
  xvfb xauth x11-utils
  # D-Bus's autolaunch of a session bus on a display: the run command's tests try a run with no
  # session bus where it could start one.
  dbus-x11
  fonts-wqy-microhei qt6-translations-l10n
  libxlsxwriter-dev libminizip-dev libfreexl-dev
  libtelnet-dev # telnet sessions: the repeater's reboot fallback, the program loader
  libcrypto++-dev  # RIPEMD digests of the production station
  python3-openpyxl python3-xlsxwriter python3-xlwt xlsx2csv poppler-utils
  # Public name and word lists that the 8-bit text rule is measured on: Chinese names (jieba's
  # dictionary, and opencc for their traditional form), person names of many locales, country and
  # region names in their translations, Vietnamese syllables, the Unicode emoji list.
  python3-jieba opencc python3-fake-factory iso-codes hunspell-vi unicode-data
  # Standard TFTP clients the loader's TFTP server is tested against; the static busybox also
  # has the telnet server the telnet client is tried against.
  busybox-static tftp-hpa atftp
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
