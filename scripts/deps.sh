# Shared by the scripts: installs the Debian packages that are missing.
# Usage: . scripts/deps.sh; vela_install_packages pkg...

vela_install_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "Not a Debian system: install these yourself if missing: $*" >&2
    return 0
  fi
  missing=""
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $package"
    fi
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    as_root=""
  else
    as_root="sudo"
  fi
  echo "Installing:$missing" >&2
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $as_root apt-get update &&
    DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y $missing
}

# Packages every build needs.
VELA_BUILD_PACKAGES="libxerces-c-dev libmicrohttpd-dev flex bison pkg-config cmake make g++ libcrypt-dev"
