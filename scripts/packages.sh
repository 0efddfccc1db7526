# Sourced by ./run and ./check.

BUILD_PACKAGES=(g++ cmake ninja-build pkg-config ccache qtbase5-dev libzip-dev libzstd-dev libgtest-dev libgmock-dev)

# Installs those of the named Debian packages that are missing. The package manager's own lines are shown only when it
# fails.
install_missing() {
    local package missing=() elevate=() log status=0
    for package in "$@"; do
        [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    ((EUID == 0)) || elevate=(sudo)
    echo "Installing ${missing[*]}" >&2
    log=$(mktemp "${TMPDIR:-/tmp}/packages.XXXXXX") || return 1
    {
        "${elevate[@]}" apt-get update -qq &&
            "${elevate[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
                "${missing[@]}"
    } </dev/null >"$log" 2>&1 || status=$?
    if ((status)); then
        cat "$log" >&2
        echo "Installing ${missing[*]} failed" >&2
    fi
    rm -f "$log"
    return "$status"
}
