# Shared by the project's scripts: package lists and the install step.
# Sourced, not run.

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 4)"

# What building the Linux plug-in needs. Debian's JUCE links the system's
# codec and image libraries, and its X11 back end needs the X headers.
build_packages=(
    cmake make g++ pkg-config
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libpng-dev libjpeg-dev zlib1g-dev
)

# What the tests need on top of that.
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
    libxtst-dev
)

# Installs whichever of the named Debian packages are missing; quick when
# they are all there.
ensure_packages()
{
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ "${#missing[@]}" -eq 0 ] && return 0

    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
