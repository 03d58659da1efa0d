#!/usr/bin/env bash
# Loads the bash completion in bash and checks the candidates it offers in a
# sample scenery folder; then that it offers every option that each
# program's --help names.
# Arguments: the completion file, the folder of the built programs.
set -uo pipefail
completion=$1
bin=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=/dev/null
source "$completion" || { echo "the completion does not load"; exit 1; }

failures=0

# candidates WORD...: the sorted candidates for the last word of the command
# line WORD..., through the function that "complete" registered.
candidates() {
    local function
    function=$(complete -p "$1" 2>/dev/null | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
    [[ -n $function ]] || { echo "(no completion for $1)"; return; }
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ' -
}

# expect "EXPECTED" WORD...: the candidates are exactly EXPECTED.
expect() {
    local expected=$1
    shift
    local got
    got=$(candidates "$@")
    if [[ $got != "$expected" ]]; then
        printf 'FAILED: %s<TAB>\n  expected: %s\n  offered:  %s\n' "$*" "$expected" "$got"
        failures=$((failures + 1))
    fi
}

# The sample folder: packages in both cases, one with a further "." (which
# no program takes as a package), a DOS remove.lst in capitals with a
# section without a description, a head with a space, an entry above the
# first head and a head after the Ctrl-Z that ends the text; BGL files in
# both cases, texts and a subfolder.
cd "$work"
touch KSFO.zeb sanfrancisco.ZEB bay.v2.zeb KSFO-zeb1.bgl KSFO-ZEB3.BGL notes.txt KSFO.txt
mkdir pkgs
touch pkgs/OAK.zeb pkgs/readme.doc
printf 'aKSFO\r\n[BAYAREA/Bay Area scenery]\r\naKSFO\r\n[bayobjects/Objects of the bay]\r\nvSFO\r\n[OAKLAND]\r\n[My Scenery/with a space]\r\n\x1a[AFTER/the end of the text]\r\n' > REMOVE.LST

expect "KSFO sanfrancisco" zeb2bgl ""
expect "KSFO" zeb2bgl k
expect "sanfrancisco" zeb2bgl S
expect "pkgs/OAK" zeb2bgl pkgs/
expect "--dry-run --help --version" zeb2bgl --
expect "KSFO sanfrancisco" zeb2bgl --dry-run ""
expect 'BAYAREA My\ Scenery OAKLAND bayobjects' zeb2bgl KSFO ""
expect "BAYAREA bayobjects" zeb2bgl KSFO ba
expect "OAKLAND" zeb2bgl --dry-run KSFO BAYAREA o
expect "--dry-run" zeb2bgl KSFO --d

expect "--batch --directory --exclude --help --include --list --remove --version" zebinst --
expect "--exclude" zebinst --batch --ex
expect "BAYAREA bayobjects" zebinst --batch --exclude BA
expect 'BAYAREA My\ Scenery OAKLAND bayobjects' zebinst --include ""
expect "KSFO sanfrancisco" zebinst --batch --exclude OAKLAND ""
expect "" zebinst ""
# -C and --directory= offer folders, and the names then come from there.
expect "pkgs" zebinst -C ""
expect "pkgs" zebinst --directory = p
expect "OAK" zebinst -C pkgs --batch ""
expect "KSFO sanfrancisco" zebinst --remove ""
# Installed from an archive: BGL files and no loose package, one of them
# only a -zeb2 that older versions left; a case variant is offered once.
touch fromzip-ZEB4.BGL oldpkg-zeb2.bgl ksfo-zeb4.bgl
expect "KSFO fromzip oldpkg sanfrancisco" zebinst --remove ""
expect "fromzip" zebinst --remove F
expect "KSFO sanfrancisco" zebinst --batch ""
expect "fromzip fromzip-ZEB4.BGL" bgl2zeb fr
rm fromzip-ZEB4.BGL oldpkg-zeb2.bgl ksfo-zeb4.bgl
expect "OAK" zebinst --directory = pkgs --batch ""
expect "" zebinst -C pkgs --batch --exclude ""

expect "KSFO-ZEB3.BGL KSFO-zeb1.bgl pkgs" bgldump ""
expect "KSFO-ZEB3.BGL" bgldump KSFO-zeb1.bgl KSFO-Z
expect "--help --summary --version" bgldump --

expect "KSFO KSFO-ZEB3.BGL KSFO-zeb1.bgl pkgs" bgl2zeb ""
expect "KSFO-ZEB3.BGL KSFO-zeb1.bgl" bgl2zeb KSFO-
expect "--help --text --version -o" bgl2zeb -
expect "KSFO.txt KSFO.zeb bay.v2.zeb notes.txt pkgs sanfrancisco.ZEB" bgl2zeb KSFO -o ""

expect "KSFO KSFO-ZEB3.BGL KSFO-zeb1.bgl KSFO.txt KSFO.zeb bay.v2.zeb notes.txt pkgs sanfrancisco.ZEB" zebdiff ""
expect "KSFO KSFO-ZEB3.BGL KSFO-zeb1.bgl KSFO.txt KSFO.zeb" zebdiff KSFO.zeb K
expect "--help --text --version" zebdiff -

expect "KSFO.zeb bay.v2.zeb pkgs sanfrancisco.ZEB" zebdump ""
expect "pkgs/OAK.zeb" zebdump pkgs/
expect "KSFO-ZEB3.BGL KSFO-zeb1.bgl KSFO.txt KSFO.zeb REMOVE.LST bay.v2.zeb notes.txt pkgs sanfrancisco.ZEB" zebdump KSFO.zeb -o ""
expect "--help --raw --version -o" zebdump -

expect "KSFO.txt notes.txt pkgs" zebpack ""
expect "KSFO.zeb" zebpack KSFO.txt -o KSFO.

touch OLD.SVG
expect "OLD.SVG pkgs" zebmap KSFO.zeb -o ""
touch Map.Html
expect "Map.Html OLD.SVG pkgs" zebmap KSFO.zeb -o ""
expect "KSFO.zeb bay.v2.zeb pkgs sanfrancisco.ZEB" zebmap ""
expect "BAYAREA bayobjects" zebmap KSFO.zeb ba
expect 'BAYAREA My\ Scenery OAKLAND bayobjects' zebmap -o map.svg KSFO.zeb BAYAREA ""
expect "KSFO.zeb bay.v2.zeb pkgs sanfrancisco.ZEB" zebmap --format svg ""
expect "geojson html svg" zebmap KSFO.zeb --format ""
expect "--format" zebmap KSFO.zeb --f
expect "--bounds" zebmap KSFO.zeb --b
expect "BAYAREA bayobjects" zebmap --bounds 37,-123,38,-121 KSFO.zeb ba

# zebimport: the source files, its options and --type's kinds.
touch apt.dat.gz nav.dat airports.csv out.txt
expect "airports.csv apt.dat.gz nav.dat pkgs" zebimport ""
expect "airports.csv apt.dat.gz nav.dat pkgs" zebimport --bounds 1,2,3,4 ""
expect "--airports-only" zebimport --a
expect "KSFO.txt notes.txt out.txt pkgs" zebimport apt.dat.gz -o ""
expect "ndbs" zebimport --type n
expect "vors,airports vors,ndbs vors,vors" zebimport --type vors,
rm apt.dat.gz nav.dat airports.csv out.txt

# A folder without remove.lst offers no sections; without packages, none.
mkdir "$work/empty"
cd "$work/empty"
expect "" zeb2bgl ""
expect "" zeb2bgl KSFO ""

# Every option that a program's --help names is offered.
for program in zeb2bgl zebinst bgldump bgl2zeb zebdiff zebdump zebpack zebmap zebimport; do
    offered=" $(candidates "$program" -) "
    while IFS= read -r option; do
        if [[ $offered != *" $option "* ]]; then
            echo "FAILED: $program --help names $option, which the completion does not offer"
            failures=$((failures + 1))
        fi
    done < <("$bin/$program" --help | grep -oE '(^|[[ ,|])--?[a-z][a-z-]*' | sed 's/^[[ ,|]*//' | sort -u)
done

if ((failures > 0)); then
    echo "$failures completion checks failed"
    exit 1
fi
echo "every completion check passed"
