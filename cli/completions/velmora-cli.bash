# bash completion for velmora-cli

# File names, one word each whatever spaces they hold; bash quotes them as it
# puts them on the command line.
_velmora_cli_files() {
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$1")
}

_velmora_cli() {
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD-1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    fi

    local commands="show set check undo"
    if [[ $cword -eq 1 ]]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    local bits="0 1 no yes off on false true"
    case $prev in
        --private | --original | --copyright)
            COMPREPLY=($(compgen -W "$bits" -- "$cur"))
            return
            ;;
        --emphasis)
            COMPREPLY=($(compgen -W "none 50/15 invalid reserved ccitt n 5 c 0 1 2 3" -- "$cur"))
            return
            ;;
        -j | --jobs)
            COMPREPLY=($(compgen -W "1 2 4 8" -- "$cur"))
            return
            ;;
        --extensions)
            COMPREPLY=($(compgen -W "mp3,rmp,wav +mp1,mp2 mp3" -- "$cur"))
            return
            ;;
        --format)
            return
            ;;
        -T | --files-from)
            _velmora_cli_files "$cur"
            return
            ;;
    esac

    local listing="--files-from -T --null -0 --recursive -r --no-recurse --extensions --strict"
    local output="--json --verbose -v --quiet -q --help"
    local options
    case ${words[1]} in
        show) options="$listing $output --format" ;;
        check) options="$listing $output --jobs -j" ;;
        set)
            options="$listing $output --jobs -j --private --original --copyright --emphasis
                     --first-frame --all-frames --no-keep-times --dry-run -n --no-journal"
            ;;
        undo)
            if [[ $cur != -* ]]; then
                local folder=${XDG_STATE_HOME:-$HOME/.local/state}/velmora/runs
                COMPREPLY=($(compgen -W "$(ls "$folder" 2>/dev/null | sed -n 's/\.jsonl$//p')" -- "$cur"))
                return
            fi
            options="--list --since $output"
            ;;
        *) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        _velmora_cli_files "$cur"
    fi
}
complete -F _velmora_cli velmora-cli
