# Debian 12 packages the builds and tests need, and a helper that installs
# whichever are missing. Sourced by scripts/run and scripts/test.

# Linux build and program.
STAYVO_BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  xdg-utils libxcb1-dev libxcb-xfixes0-dev fonts-liberation
  # The echo helper's capability: libcap to drop it, setcap to give it.
  libcap-dev libcap2-bin
  # Qt's Wayland platform, for desktops without X.
  qt6-wayland
)

# Tests: GoogleTest, X server and tray host, window tools, network tools.
STAYVO_TEST_PACKAGES=(
  googletest libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  xvfb xauth trayer xdotool openbox icewm wmctrl x11-utils imagemagick
  iproute2 iputils-ping tcpdump procps psmisc libx11-dev
  desktop-file-utils
  dbus dbus-x11 python3 python3-dbus python3-gi libglib2.0-bin
  # A desktop style with other metrics, a screen reader's view, Wayland
  # compositors without a screen (sway sends the close a desktop sends).
  adwaita-qt6 at-spi2-core gir1.2-atspi-2.0 weston sway
  # Real tray hosts and a real session manager for the end-to-end runs, and
  # the session library for a test client that cancels a log-out.
  xfce4-panel x11-session-utils x11-xserver-utils libsm-dev
)

# Windows cross build, run under Wine (i386).
STAYVO_WINDOWS_PACKAGES=(
  g++-mingw-w64-i686 g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine32:i386
  # Recommended by Wine, left out by --no-install-recommends: its own fonts
  # (MS Sans Serif, Tahoma, Marlett) and the X extensions for text, pointers
  # and screens.
  fonts-wine libxrender1:i386 libxcursor1:i386 libxrandr2:i386 libxinerama1:i386
  libxi6:i386 libxfixes3:i386 libxcomposite1:i386
)

# Packages (scripts/package): dependencies of the .deb, the Windows installer,
# the zip written again in sorted order.
STAYVO_PACKAGE_PACKAGES=(
  dpkg-dev nsis zip unzip
)

# Checks of the packages: Debian's package checker, AppStream and menu-entry
# validators; unzip for the portable zip; diffoscope shows where two builds
# differ.
STAYVO_PACKAGE_TEST_PACKAGES=(
  lintian appstream desktop-file-utils unzip diffoscope-minimal
)

# Benchmarks (xwatch's X library comes with the test packages).
STAYVO_BENCH_PACKAGES=(
  libbenchmark-dev
)

# stayvo_as_root command...: the command as root: directly for root, through
# sudo for anyone else. Only installing packages and what needs the real root
# (network namespaces, mounts, the packages' tests) go through it.
stayvo_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    command -v sudo >/dev/null || { echo "needs root for: $*; sudo is not installed" >&2; return 1; }
    sudo -- "$@"
  fi
}

stayvo_install_packages() {
  local missing=() pkg
  if printf '%s\n' "$@" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding the i386 architecture (Wine's 32-bit packages)"
    stayvo_as_root dpkg --add-architecture i386 ||
      { echo "could not add the i386 architecture (dpkg --add-architecture i386)" >&2; return 1; }
    STAYVO_APT_UPDATED=""
  fi
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if [ -z "${STAYVO_APT_UPDATED:-}" ]; then
    stayvo_as_root apt-get update -qq || { echo "apt-get update failed" >&2; return 1; }
    STAYVO_APT_UPDATED=1
  fi
  stayvo_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" || { echo "could not install: ${missing[*]}" >&2; return 1; }
}
