# Debian packages the build, the tests and the Debian package (dpkg-dev for
# dpkg-shlibdeps) need; sourced by the tool scripts.
RECIPE_PACKAGES="cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev dpkg-dev"
# What tools/run-fuzz adds: clang and its libFuzzer and sanitizer runtimes.
RECIPE_FUZZ_PACKAGES="clang libclang-rt-dev"

# Installs the missing packages when root (or with sudo that needs no
# password), else prints the command to run.
install_missing_packages() {
    missing=""
    for package in $RECIPE_PACKAGES; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
            || missing="$missing $package"
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" = 0 ]; then
        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
    else
        echo "Missing packages:$missing"
        echo "Install them with: sudo apt-get install -y$missing"
        return 1
    fi
}
