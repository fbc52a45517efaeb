# fish completion for velmora-cli
set -l commands show set check undo
set -l bits 0 1 no yes off on false true

complete -c velmora-cli -f
complete -c velmora-cli -n "not __fish_seen_subcommand_from $commands" -a show -d 'Print the flags players see and the first frame header'
complete -c velmora-cli -n "not __fish_seen_subcommand_from $commands" -a set -d 'Change flags in each file, in place'
complete -c velmora-cli -n "not __fish_seen_subcommand_from $commands" -a check -d 'Walk every frame: mixed flags, checksums, breaks'
complete -c velmora-cli -n "not __fish_seen_subcommand_from $commands" -a undo -d 'Put back what a set run changed'
complete -c velmora-cli -n "not __fish_seen_subcommand_from $commands" -l version -d 'Print the version'

# Options of every command
complete -c velmora-cli -n "__fish_seen_subcommand_from $commands" -l json -d 'One JSON object per line and file'
complete -c velmora-cli -n "__fish_seen_subcommand_from $commands" -s v -l verbose -d 'Tell more of what was done'
complete -c velmora-cli -n "__fish_seen_subcommand_from $commands" -s q -l quiet -d 'Print only errors'

# The commands that take paths
set -l listing show set check
complete -c velmora-cli -n "__fish_seen_subcommand_from $listing" -F
complete -c velmora-cli -n "__fish_seen_subcommand_from $listing" -s T -l files-from -r -F -d 'Read further paths from FILE'
complete -c velmora-cli -n "__fish_seen_subcommand_from $listing" -s 0 -l null -d 'Names in --files-from end with NUL'
complete -c velmora-cli -n "__fish_seen_subcommand_from $listing" -s r -l recursive -d 'Search sub-folders too (the default)'
complete -c velmora-cli -n "__fish_seen_subcommand_from $listing" -l no-recurse -d 'Do not search sub-folders'
complete -c velmora-cli -n "__fish_seen_subcommand_from $listing" -l extensions -x -a 'mp3,rmp,wav +mp1,mp2' -d 'Extensions to collect from folders'
complete -c velmora-cli -n "__fish_seen_subcommand_from $listing" -l strict -d 'Fail found files that are not MPEG audio, rather than skip them'
complete -c velmora-cli -n "__fish_seen_subcommand_from set check" -s j -l jobs -x -d 'Work on N files at once'
complete -c velmora-cli -n "__fish_seen_subcommand_from show" -l format -x -d 'Print each file as FORMAT says (%f path, %c copyright, ...)'

# set
complete -c velmora-cli -n "__fish_seen_subcommand_from set" -l private -x -a "$bits" -d 'Clear or set the private bit'
complete -c velmora-cli -n "__fish_seen_subcommand_from set" -l original -x -a "$bits" -d 'Mark as copy or original'
complete -c velmora-cli -n "__fish_seen_subcommand_from set" -l copyright -x -a "$bits" -d 'Clear or set the copyright bit'
complete -c velmora-cli -n "__fish_seen_subcommand_from set" -l emphasis -x -a 'none 50/15 invalid reserved ccitt n 5 c 0 1 2 3' -d 'Emphasis'
complete -c velmora-cli -n "__fish_seen_subcommand_from set" -l first-frame -d 'Change the first frame header only'
complete -c velmora-cli -n "__fish_seen_subcommand_from set" -l all-frames -d 'Change every frame header (the default)'
complete -c velmora-cli -n "__fish_seen_subcommand_from set" -l no-keep-times -d 'Let the modification time change'
complete -c velmora-cli -n "__fish_seen_subcommand_from set" -s n -l dry-run -d 'Write nothing; tell what would change'
complete -c velmora-cli -n "__fish_seen_subcommand_from set" -l no-journal -d 'Record nothing for undo'

# undo
complete -c velmora-cli -n "__fish_seen_subcommand_from undo" -l list -d 'List the recorded runs'
complete -c velmora-cli -n "__fish_seen_subcommand_from undo" -l since -x -d 'Undo every run since TIME'
complete -c velmora-cli -n "__fish_seen_subcommand_from undo" -a '(velmora-cli undo --list 2>/dev/null | string replace -r "\s.*" "")' -d 'Recorded run'
