# Bash completion for zeb2bgl, zebinst, bgldump, bgl2zeb, zebdiff, zebdump,
# zebpack, zebmap and zebimport. One file for all, installed under each
# program's name.

# The current folder's remove.lst, found without regard to case as the
# programs find it.
_zeb_remove_list() {
    local lists
    lists=($(shopt -s nocaseglob nullglob; printf '%s\n' [r]emove.lst))
    [[ ${#lists[@]} -gt 0 && -f ${lists[0]} ]] && printf '%s\n' "${lists[0]}"
}

# The names of the sections of the current folder's remove.lst: each head
# "[NAME/Description]" names its section from after the "[" up to the
# first "/" (or the "]" when it has none). A Ctrl-Z ends the text.
_zeb_sections() {
    local list line name
    list=$(_zeb_remove_list) || return 0
    while IFS= read -r line || [[ -n $line ]]; do
        line=${line%$'\r'}
        local end=""
        [[ $line == *$'\x1a'* ]] && { line=${line%%$'\x1a'*}; end=1; }
        if [[ $line == '['* ]]; then
            name=${line#\[}
            if [[ $name == */* ]]; then name=${name%%/*}; else name=${name%%]*}; fi
            [[ -n $name ]] && printf '%s\n' "$name"
        fi
        [[ -n $end ]] && break
    done < "$list"
}

# The packages of the current folder: NAME for each NAME.zeb (in any case)
# whose NAME holds no further ".".
_zeb_packages() {
    local file name
    while IFS= read -r file; do
        name=${file%.*}
        [[ -n $name && $name != *.* ]] && printf '%s\n' "$name"
    done < <(shopt -s nocaseglob nullglob; printf '%s\n' *.zeb)
}

# Sets COMPREPLY to the lines of standard input that begin with the word
# being completed, ignoring case (the programs match names ignoring case),
# quoted for the shell.
_zeb_reply_ignoring_case() {
    local cur=$1 candidate
    COMPREPLY=()
    while IFS= read -r candidate; do
        [[ ${candidate,,} == "${cur,,}"* ]] && COMPREPLY+=("$(printf '%q' "$candidate")")
    done
}

# Sets COMPREPLY to the words of $2 that begin with the word being completed.
_zeb_reply_words() {
    COMPREPLY=($(compgen -W "$2" -- "$1"))
}

# Sets COMPREPLY to the folders and the files whose names end with one of
# the given extensions (in any case); with no extension, to every file.
_zeb_reply_files() {
    local cur=$1
    shift
    compopt -o filenames 2>/dev/null
    COMPREPLY=()
    local file
    while IFS= read -r file; do
        [[ -n $file ]] || continue
        if [[ -d $file || $# -eq 0 ]]; then
            COMPREPLY+=("$file")
            continue
        fi
        local extension
        for extension in "$@"; do
            [[ ${file,,} == *."$extension" ]] && { COMPREPLY+=("$file"); break; }
        done
    done < <(compgen -f -- "$cur")
}

# zeb2bgl [--dry-run] PACKAGE [SECTION ...]
_zeb2bgl() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local first=1
    [[ ${COMP_WORDS[1]} == --dry-run ]] && first=2
    if [[ $cur == -* ]]; then
        if ((COMP_CWORD == 1)); then
            _zeb_reply_words "$cur" "--dry-run --help --version"
        else
            _zeb_reply_words "$cur" "--dry-run"
        fi
    elif ((COMP_CWORD == first)); then
        if [[ $cur == */* ]]; then
            local dir=${cur%/*}/
            COMPREPLY=()
            local file
            while IFS= read -r file; do
                local name=${file##*/}
                name=${name%.*}
                [[ -n $name && $name != *.* ]] && COMPREPLY+=("$dir$name")
            done < <(compgen -f -X '!*.[zZ][eE][bB]' -- "$cur")
        else
            _zeb_reply_ignoring_case "$cur" < <(_zeb_packages)
        fi
    elif ((COMP_CWORD > first)); then
        _zeb_reply_ignoring_case "$cur" < <(_zeb_sections)
    fi
}

# Runs the command in the folder, or in the current one when it is "".
_zeb_in_folder() {
    local folder=$1
    shift
    if [[ -n $folder ]]; then (cd -- "$folder" 2>/dev/null && "$@"); else "$@"; fi
}

# zebinst [-C DIR] [--list | --batch [--exclude SECTION]... [--include SECTION]... [PACKAGE]... |
#                   --remove PACKAGE...]
_zebinst() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    # Bash splits "--directory=DIR" at the "=".
    if [[ $prev == -C || $prev == --directory || ($prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --directory) ]]; then
        [[ $cur == = ]] && cur=""
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
    fi
    # The names come from the folder that -C or --directory names.
    local folder="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            -C) folder=${COMP_WORDS[i + 1]} ;;
            --directory)
                folder=${COMP_WORDS[i + 1]}
                [[ $folder == = ]] && folder=${COMP_WORDS[i + 2]} ;;
        esac
    done
    [[ $folder == "~"* ]] && folder=$HOME${folder#"~"}
    case $prev in
        --exclude | --include)
            _zeb_reply_ignoring_case "$cur" < <(_zeb_in_folder "$folder" _zeb_sections)
            return ;;
    esac
    if [[ $cur == -* ]]; then
        _zeb_reply_words "$cur" "--list --batch --remove --exclude --include -C --directory --help --version"
    elif [[ " ${COMP_WORDS[*]:1:COMP_CWORD-1} " == *" --remove "* ]]; then
        _zeb_reply_ignoring_case "$cur" < <(_zeb_in_folder "$folder" _zeb_removable_packages)
    elif [[ " ${COMP_WORDS[*]:1:COMP_CWORD-1} " == *" --batch "* ]]; then
        _zeb_reply_ignoring_case "$cur" < <(_zeb_in_folder "$folder" _zeb_packages)
    fi
}

# What zebinst --remove takes: the loose packages, and every name with BGL
# files installed (one installed from an archive has no loose file), each
# once whatever its case, the package's spelling first. Archives are not
# opened here: that would be zebinst's work, and a slow one.
_zeb_removable_packages() {
    { _zeb_packages; _zeb_bgl_packages 1234; } | awk '!seen[tolower($0)]++'
}

# bgldump [--summary] FILE.bgl ...
_bgldump() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [[ $cur == -* ]]; then
        _zeb_reply_words "$cur" "--summary --help --version"
    else
        _zeb_reply_files "$cur" bgl
    fi
}

# The packages whose BGL files lie in the current folder: NAME for each
# NAME-zebN.bgl (in any case), once, N being one of the digits given (1, 3
# and 4 unless told).
_zeb_bgl_packages() {
    local file
    while IFS= read -r file; do
        printf '%s\n' "${file:0:${#file}-9}"
    done < <(shopt -s nocaseglob nullglob; printf '%s\n' *-zeb["${1:-134}"].bgl) | sort -u
}

# bgl2zeb [--text] [-o FILE] NAME | FILE.bgl ...
_bgl2zeb() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    if [[ $prev == -o ]]; then
        _zeb_reply_files "$cur" zeb txt
    elif [[ $cur == -* ]]; then
        _zeb_reply_words "$cur" "-o --text --help --version"
    else
        _zeb_reply_files "$cur" bgl
        local name
        while IFS= read -r name; do
            [[ ${name,,} == "${cur,,}"* ]] && COMPREPLY+=("$(printf '%q' "$name")")
        done < <(_zeb_bgl_packages)
    fi
}

# zebdiff [--text] A B: packages, texts, BGL files or the names of BGL files
_zebdiff() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [[ $cur == -* ]]; then
        _zeb_reply_words "$cur" "--text --help --version"
    else
        _zeb_reply_files "$cur" zeb txt toml bgl
        local name
        while IFS= read -r name; do
            [[ ${name,,} == "${cur,,}"* ]] && COMPREPLY+=("$(printf '%q' "$name")")
        done < <(_zeb_bgl_packages)
    fi
}

# zebdump [--raw] [-o TEXT] PACKAGE.zeb
_zebdump() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    if [[ $prev == -o ]]; then
        _zeb_reply_files "$cur"
    elif [[ $cur == -* ]]; then
        _zeb_reply_words "$cur" "-o --raw --help --version"
    else
        _zeb_reply_files "$cur" zeb
    fi
}

# zebpack [--check] [--strict] TEXT -o PACKAGE.zeb
_zebpack() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    if [[ $prev == -o ]]; then
        _zeb_reply_files "$cur" zeb
    elif [[ $cur == -* ]]; then
        _zeb_reply_words "$cur" "-o --check --strict --help --version"
    else
        _zeb_reply_files "$cur" txt toml
    fi
}

# zebmap PACKAGE.zeb [SECTION ...] -o MAP.svg|MAP.geojson|MAP.html [--format F]
_zebmap() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
        -o) _zeb_reply_files "$cur" svg geojson json html htm; return ;;
        --format) _zeb_reply_words "$cur" "svg geojson html"; return ;;
        --bounds) return ;;
    esac
    if [[ $cur == -* ]]; then
        _zeb_reply_words "$cur" "-o --bounds --format --help --version"
        return
    fi
    # The first word that is no option nor an option's value is the
    # package; the words after it name sections.
    local i package=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            -o | --format | --bounds) ((i++)) ;;
            -*) ;;
            *) package=${COMP_WORDS[i]}; break ;;
        esac
    done
    if [[ -z $package ]]; then
        _zeb_reply_files "$cur" zeb
    else
        _zeb_reply_ignoring_case "$cur" < <(_zeb_sections)
    fi
}

# zebimport [--bounds S,W,N,E] [--ident IDENTS] [--near IDENT,NM]
#           [--airports-only | --navaids-only | --type KINDS] FILE... [-o TEXT]
_zebimport() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
        -o) _zeb_reply_files "$cur" txt toml; return ;;
        --bounds | --ident | --near) return ;;
        --type)
            # The kinds, also after a comma in a list begun already.
            local done="" word=$cur
            [[ $cur == *,* ]] && { done=${cur%,*},; word=${cur##*,}; }
            COMPREPLY=($(compgen -P "$done" -W "airports vors ndbs" -- "$word"))
            return ;;
    esac
    if [[ $cur == -* ]]; then
        _zeb_reply_words "$cur" "-o --bounds --ident --near --airports-only --navaids-only --type --help --version"
    else
        _zeb_reply_files "$cur" dat gz csv
    fi
}

complete -F _zeb2bgl zeb2bgl
complete -F _zebinst zebinst
complete -F _bgldump bgldump
complete -F _bgl2zeb bgl2zeb
complete -F _zebdiff zebdiff
complete -F _zebdump zebdump
complete -F _zebpack zebpack
complete -F _zebmap zebmap
complete -F _zebimport zebimport
