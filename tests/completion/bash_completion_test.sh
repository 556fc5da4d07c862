#!/bin/bash
# The bash completion of the three programs, run on the built programs: each
# case is the words of a command line up to the cursor and the completions
# expected (sorted, one blank between them).
#   bash_completion_test.sh COMPLETION-FILE BUILD-DIRECTORY
# Prints each case that fails and ends with status 1 if any did.
set -u
source "$1" || exit 1
build=$2
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir main baking 'my recipes'
touch INDEX.MME notes.txt

failures=0
# check PROGRAM EXPECTED WORD... : completes the last word.
check() {
    local program=$1 expected=$2
    shift 2
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _recipe_tools "$build/$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ')
    if [[ $got != "$expected" ]]; then
        echo "FAIL: $program $*: expected [$expected], got [$got]"
        failures=$((failures + 1))
    fi
}

check velmora '--keep-sorted-list --keep=' --kee
check pondrel '--keep-sorted-list' --kee
check tazorin '--no-zap-categories' --no-za
check velmora '--squeeze-spaces' --sq
check pondrel '--match=' --mat
check tazorin '--help --history=' --h
check velmora '--restore' --rest
check velmora '--utf8' --ut
check pondrel 'exact near words' --match =
check pondrel 'near' --match = n
check pondrel 'words' --match w
check pondrel '--match=exact' --match=e
check velmora 'baking main my recipes' -o ''
check velmora 'main my recipes' --output = m
check tazorin '--history=main' --history=ma
check velmora 'baking main my recipes' --restore ''
check velmora '' --restore main ''
check tazorin 'baking main my recipes' -b ''
check pondrel 'main' -b baking/ ma
check velmora '' --keep =

# A program that cannot be run completes directories and no option.
check missing-program '' --kee
check missing-program 'baking' b

[[ $failures == 0 ]] && echo "all cases passed"
exit $((failures > 0))
