#!/bin/sh
# The set-up tools: tools/run-tests --help and tools/try-sample --help print
# their usage and do nothing else; tools/try-sample with a bad argument ends
# with status 2; and tools/try-sample makes the sample collection afresh,
# leaving nothing of an earlier try (here on the programs of BUILD-DIRECTORY,
# started without a terminal, so the program ends at once with status 2).
#   set_up_tools_test.sh SOURCE-DIRECTORY BUILD-DIRECTORY
# Prints what is wrong and ends with status 1 if anything is.
root=$1
build=$2
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# tool argument status first-line-of-stdout
for case in "run-tests --help 0 Usage: tools/run-tests [BUILD-DIRECTORY] [CMAKE-ARGUMENT]..." \
            "run-tests -h 0 Usage: tools/run-tests [BUILD-DIRECTORY] [CMAKE-ARGUMENT]..." \
            "try-sample --help 0 Usage: tools/try-sample [velmora|tazorin|pondrel]" \
            "try-sample vemlora 2 "; do
    set -- $case
    tool=$1 argument=$2 status=$3
    shift 3
    (cd "$scratch" && "$root/tools/$tool" "$argument" >"$scratch/out" 2>"$scratch/err")
    got=$?
    [ "$got" = "$status" ] || fail "$tool $argument: status $got, not $status"
    [ "$(head -n 1 "$scratch/out")" = "$*" ] || fail "$tool $argument: printed $(head -n 1 "$scratch/out")"
    [ "$(ls "$scratch")" = "$(printf 'err\nout')" ] || fail "$tool $argument made files"
done

# A fresh collection, made by hand, and what try-sample makes over the
# leftovers of an earlier try.
"$build/make_sample_database" "$scratch/fresh" "$root/tests/data/recipes_sample.tsv" "$root/tests/data/categories.tsv" >/dev/null
sample="$scratch/sample"
mkdir -p "$sample/MORE" "$sample/reports"
for file in INDEX.MME INDEX.ORG INDEX.001 INDEX.GEN INDEX.BAK VELM.PRM TAZO.PRM PONR.PRM DUPES.TXT TITLES.TXT \
            MORE/INDEX.ORG MORE/INDEX.GEN reports/DUPES.TXT; do
    echo "earlier try" >"$sample/$file"
done
RECIPE_BUILD_DIR=$build RECIPE_SAMPLE_DIR=$sample "$root/tools/try-sample" velmora \
    </dev/null >"$scratch/out" 2>"$scratch/err"
got=$?
[ "$got" = 2 ] || fail "try-sample velmora without a terminal: status $got, not 2"
grep -q "^try-sample: building the programs in $build (the first time about 10 seconds" "$scratch/out" \
    || fail "try-sample does not say what it builds and how long it takes"
grep -q "^try-sample: making the sample collection afresh in $sample$" "$scratch/out" \
    || fail "try-sample does not say where it makes the collection"
grep -q "standard input and output must be a terminal" "$scratch/err" || fail "velmora did not start"
(cd "$scratch/fresh" && find . | sort) >"$scratch/fresh.list"
(cd "$sample" && find . | sort) >"$scratch/sample.list"
cmp -s "$scratch/fresh.list" "$scratch/sample.list" \
    || fail "try-sample left files of an earlier try: $(comm -13 "$scratch/fresh.list" "$scratch/sample.list" | paste -sd ' ')"
for file in INDEX.MME CATFILE.MME MORE/INDEX.MME MORE/CATFILE.MME; do
    cmp -s "$scratch/fresh/$file" "$sample/$file" || fail "$file is not that of a fresh collection"
done
[ $failures = 0 ] && echo "all cases passed"
[ $failures = 0 ]
