# Sourced by ./run and ./check.

BUILD_PACKAGES=(g++ cmake ninja-build pkg-config ccache qtbase5-dev libzip-dev libzstd-dev libgtest-dev libgmock-dev)

# Installs those of the named Debian packages that are missing.
install_missing() {
    local package missing=() elevate=()
    for package in "$@"; do
        [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    ((EUID == 0)) || elevate=(sudo)
    echo "Installing ${missing[*]}" >&2
    "${elevate[@]}" apt-get update -qq >&2
    "${elevate[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}
