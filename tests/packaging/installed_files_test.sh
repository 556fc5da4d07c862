#!/bin/sh
# What `cmake --install BUILD --prefix P` puts in place: the three programs,
# their compressed manual pages and bash completions, the copyright and the
# change log; and the manual pages are the ones of the source tree.
#   installed_files_test.sh BUILD-DIRECTORY
# Prints what is missing or wrong and ends with status 1 if anything is.
build=$1
prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
source=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
for program in velmora tazorin pondrel; do
    for file in bin/$program share/man/man1/$program.1.gz share/bash-completion/completions/$program; do
        [ -f "$prefix/$file" ] || { echo "FAIL: $file not installed"; failures=$((failures + 1)); }
    done
    gzip -dc "$prefix/share/man/man1/$program.1.gz" | cmp -s - "$source/man/$program.1" \
        || { echo "FAIL: $program.1.gz is not man/$program.1"; failures=$((failures + 1)); }
    grep -q "^complete -F _recipe_tools velmora tazorin pondrel$" "$prefix/share/bash-completion/completions/$program" \
        || { echo "FAIL: completion of $program"; failures=$((failures + 1)); }
done
grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$" \
    "$prefix/share/doc/recipe-tools/copyright" || { echo "FAIL: copyright"; failures=$((failures + 1)); }
gzip -dc "$prefix/share/doc/recipe-tools/changelog.gz" | head -1 | grep -q "^recipe-tools (1.00) " \
    || { echo "FAIL: changelog.gz"; failures=$((failures + 1)); }
[ $failures = 0 ] && echo "everything installed"
[ $failures = 0 ]
