# Sourced by the run and test commands: installs the Debian packages that are
# missing, or says which line to run when it cannot.
need_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" = 0 ]; then
        echo "Installing: ${missing[*]}"
        DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null &&
            DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null ||
            { echo "apt-get install ${missing[*]} failed" >&2; exit 1; }
    else
        echo "Missing packages. Run first: sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}

# help2man makes the manual pages from the programs' --help.
BUILD_PACKAGES=(g++ cmake ninja-build qt6-base-dev libgl-dev fonts-dejavu-core help2man)
# The benchmarks need Google Benchmark; the report test renders the sample
# report in a real browser; the translation test needs the toolkit's Russian,
# the icon test the SVG converter the PNG icons were made with; the desktop
# entry and the metainfo have their validators; CPack's Debian package needs
# dpkg-shlibdeps and file for its dependencies, and CI checks it with lintian
# and reads its manual pages with man; the platform layer is checked
# with the MinGW-w64 compiler for Windows; the sources' format is checked with
# clang-format; CI looks at the results window on a real X server, Xvfb.
TEST_PACKAGES=(libbenchmark-dev chromium qt6-translations-l10n librsvg2-bin desktop-file-utils appstream
    dpkg-dev file lintian man-db g++-mingw-w64-x86-64-posix clang-format xvfb xauth)
