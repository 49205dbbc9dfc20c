# Bash completion for krvtool: commands, each command's options and their values, image files
# and the names inside an image. The commands, options and argument kinds are read from
# "krvtool --help" and "krvtool COMMAND --help", so that a new command or option completes
# without a change here; the names inside an image come from "krvtool ls --names --all IMAGE".

# The word as the shell would pass it: quotes and backslashes removed, a leading ~ expanded.
_krvtool_dequote() {
  local word=$1
  case $word in
    \"*\") word=${word:1:${#word}-2} ;;
    \'*\') word=${word:1:${#word}-2} ;;
    \"* | \'*) word=${word:1} ;;
  esac
  word=$(printf '%s' "$word" | sed 's/\\\(.\)/\1/g')
  [[ $word == "~" || $word == "~/"* ]] && word=$HOME${word:1}
  printf '%s' "$word"
}

# The usage line of a command without "usage: krvtool COMMAND".
_krvtool_usage() {
  "$1" "$2" --help 2>/dev/null | sed -n '1s/^usage: [^ ]* [^ ]* *//p'
}

# Each option of a command, one a line: "-o --output OUT", "- --all" (no short form, no value).
_krvtool_options() {
  "$1" "$2" --help 2>/dev/null | awk '
    /^Options:/ { listing = 1; next }
    listing && /^(  -[a-zA-Z], |      )--/ {
      column = $0; sub(/^ +/, "", column); sub(/  .*/, "", column); gsub(/,/, "", column)
      split(column, words, " ")
      if (words[1] ~ /^--/) print "-", words[1], words[2]; else print words[1], words[2], words[3]
    }'
}

# The placeholders of the arguments in a usage line, in order: "IMAGE", "FILE...", "NAME...",
# "BANK|none". Options and their values are left out.
_krvtool_placeholders() {
  local word afterOption= words
  read -ra words <<<"$1"
  for word in "${words[@]}"; do
    word=${word//[\[\]]/}
    if [[ $word == -* ]]; then
      afterOption=1
    elif [[ -n $afterOption ]]; then
      afterOption=
    elif [[ -n $word ]]; then
      printf '%s\n' "$word"
    fi
  done
}

# The choices that a usage line lists for an option's value: "ask|newer|always|never" for
# "[--replace ask|newer|always|never]"; nothing where it names a placeholder.
_krvtool_choices() {
  local words i
  read -ra words <<<"$1"
  for ((i = 0; i + 1 < ${#words[@]}; i++)); do
    if [[ ${words[i]//[\[\]]/} == "$2" && ${words[i + 1]} == *'|'* ]]; then
      printf '%s' "${words[i + 1]//[\[\]]/}"
      return
    fi
  done
}

# Files matching the current word, through the shell's own file completion.
_krvtool_files() {
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  COMPREPLY+=($(compgen -f -- "$1"))
}

_krvtool_folders() {
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  COMPREPLY+=($(compgen -d -- "$1"))
}

# Images: folders, and files ending in .rom in any case (rom, ROM, Rom).
_krvtool_images() {
  local IFS=$'\n' file
  compopt -o filenames 2>/dev/null
  COMPREPLY+=($(compgen -d -- "$1"))
  for file in $(compgen -f -- "$1"); do
    [[ -f $file && ${file,,} == *.rom ]] && COMPREPLY+=("$file")
  done
}

# The names inside an image, quoted for the shell: "A B     TXT" holds blanks. ls --names shows
# control bytes and the backslash as \xNN, which printf %b turns back into the name's bytes; a
# name with a zero byte cannot be an argument.
_krvtool_names() {
  local image=$1 prefix=$2 name
  [[ -f $image ]] || return
  while IFS= read -r name; do
    [[ $name == *'\x00'* ]] && continue
    printf -v name '%b' "$name"
    [[ $name == "$prefix"* ]] && COMPREPLY+=("$(printf '%q' "$name")")
  done < <("$3" ls --names --all -- "$image" 2>/dev/null)
}

# Completes one value for a placeholder (IMAGE, NAME, PATTERN, a|b|c, ...).
_krvtool_value() {
  local placeholder=${1%...} cur=$2 image=$3 tool=$4
  case $placeholder in
    *'|'*)
      local IFS='|' choice
      for choice in $placeholder; do
        [[ $choice == [a-z0-9]* && $choice == "$cur"* ]] && COMPREPLY+=("$choice")
      done
      ;;
    IMAGE | IMAGE1 | IMAGE2 | BASE | KERNEL | OUT) _krvtool_images "$cur" ;;
    NAME | PATTERN)
      # A word that is already a pattern (*, ? or [) is the user's to finish: nothing replaces it.
      local name
      name=$(_krvtool_dequote "$cur")
      [[ -n $image && $name != *[*?[]* ]] && _krvtool_names "$image" "$name" "$tool"
      ;;
    DIR) _krvtool_folders "$cur" ;;
    FILE | PCFILE | LIST) _krvtool_files "$cur" ;;
  esac
}

_krvtool() {
  COMPREPLY=()
  local tool=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD-1]} IFS=$' \t\n'

  if ((COMP_CWORD == 1)); then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
    else
      COMPREPLY=($(compgen -W "help $("$tool" --help 2>/dev/null | sed -n '/^Commands:/,/^$/s/^  \([a-z]*\) .*/\1/p')" -- "$cur"))
    fi
    return
  fi

  local command=${COMP_WORDS[1]}
  if [[ $command == help ]]; then
    ((COMP_CWORD == 2)) &&
      COMPREPLY=($(compgen -W "$("$tool" --help 2>/dev/null | sed -n '/^Commands:/,/^$/s/^  \([a-z]*\) .*/\1/p')" -- "$cur"))
    return
  fi

  local usage options
  usage=$(_krvtool_usage "$tool" "$command")
  [[ -n $usage ]] || return
  options=$(_krvtool_options "$tool" "$command")

  # The value of an option that takes one: its choices as the usage line lists them
  # ("--replace ask|newer|always|never"), else by its placeholder.
  local short long value line
  while read -r short long value; do
    [[ -n $value && ( $prev == "$short" || $prev == "$long" ) ]] || continue
    local choices
    choices=$(_krvtool_choices "$usage" "$long")
    _krvtool_value "${choices:-$value}" "$cur" "" "$tool"
    return
  done <<<"$options"

  if [[ $cur == -* ]]; then
    local words=
    while read -r short long value; do
      [[ $short != - ]] && words+=" $short"
      words+=" $long"
    done <<<"$options"
    COMPREPLY=($(compgen -W "$words --help" -- "$cur"))
    return
  fi

  # Which argument the word is: options and their values are passed over, and after "--"
  # every word is an argument.
  local i word position=0 image= takesValue endOfOptions=
  for ((i = 2; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -z $endOfOptions && $word == -- ]]; then
      endOfOptions=1
    elif [[ -z $endOfOptions && $word == -?* ]]; then
      takesValue=
      while read -r short long value; do
        [[ -n $value && ( $word == "$short" || $word == "$long" ) ]] && takesValue=1
      done <<<"$options"
      [[ -n $takesValue ]] && ((i++))
    else
      ((position == 0)) && image=$(_krvtool_dequote "$word")
      ((position++))
    fi
  done

  local placeholders
  mapfile -t placeholders < <(_krvtool_placeholders "$usage")
  ((${#placeholders[@]})) || return
  local last=$((${#placeholders[@]} - 1)) placeholder
  if ((position <= last)); then
    placeholder=${placeholders[position]}
  elif [[ ${placeholders[last]} == *... ]]; then
    placeholder=${placeholders[last]}
  else
    return
  fi
  _krvtool_value "$placeholder" "$cur" "$image" "$tool"
}

complete -F _krvtool krvtool
