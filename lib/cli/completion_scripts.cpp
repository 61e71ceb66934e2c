// The scripts behind "completion". In them @NAME@ stands for the program and @ASK@ for its hidden command.

#include "lib/cli/completion.h"

namespace quarx::cli {
namespace {

constexpr std::string_view kBash = R"sh(# bash completion for @NAME@

# Every variable here has a name of the script's own, since an earlier word may name one of the user's. The
# line is read in bytes, which bash finds by their place faster than characters, a run of plain ones at a
# time. Since each expansion of a string costs as much as the whole string, a long one is read through a
# buffer, and a pattern is matched against a short window of it.

# Adds to "__@NAME@_words" what bash makes of a word for the command: quotes and backslashes removed, "~",
# "~user", "$NAME" and "${NAME}" expanded, and what was expanded outside quotes split at blanks. Nothing
# that would run a command is expanded, since nothing may run while a word is completed.
__@NAME@_expand() {
  local __@NAME@_text=$1 __@NAME@_buffer= __@NAME@_at=0 __@NAME@_field= __@NAME@_started= __@NAME@_quote=
  local __@NAME@_run __@NAME@_char __@NAME@_name __@NAME@_value __@NAME@_tilde='^~([-+]|[[:alnum:]._-]*)(/|$)'
  local __@NAME@_variable='^(\{([_[:alpha:]][_[:alnum:]]*)\}|[_[:alpha:]][_[:alnum:]]*)'
  if [[ $__@NAME@_text != *[\~\$\'\"\\]* ]]; then
    __@NAME@_words+=("$__@NAME@_text")
    return
  fi
  if [[ $__@NAME@_text =~ $__@NAME@_tilde ]]; then
    __@NAME@_name=${BASH_REMATCH[1]} __@NAME@_at=$((${#BASH_REMATCH[1]} + 1)) __@NAME@_started=1
    case $__@NAME@_name in
      '') __@NAME@_field=$HOME ;;
      +) __@NAME@_field=$PWD ;;
      -) __@NAME@_field=${OLDPWD-\~-} ;;
      # The name holds no character that the shell reads.
      *) eval "__@NAME@_field=~$__@NAME@_name" ;;
    esac
  fi
  while __@NAME@_more; do
    __@NAME@_run=${__@NAME@_buffer:0:64}
    case $__@NAME@_quote in
      "'") __@NAME@_run=${__@NAME@_run%%\'*} ;;
      '"') __@NAME@_run=${__@NAME@_run%%[\"\\\$]*} ;;
      *) __@NAME@_run=${__@NAME@_run%%[\'\"\\\$]*} ;;
    esac
    if [[ -n $__@NAME@_run ]]; then
      __@NAME@_field+=$__@NAME@_run __@NAME@_started=1 __@NAME@_buffer=${__@NAME@_buffer:${#__@NAME@_run}}
      continue
    fi
    __@NAME@_char=${__@NAME@_buffer:0:1} __@NAME@_buffer=${__@NAME@_buffer:1}
    if [[ $__@NAME@_char == \\ ]]; then
      __@NAME@_char=${__@NAME@_buffer:0:1} __@NAME@_buffer=${__@NAME@_buffer:1}
      [[ $__@NAME@_quote == '"' && $__@NAME@_char != [\$\`\"\\] ]] && __@NAME@_field+=\\
      __@NAME@_field+=$__@NAME@_char __@NAME@_started=1
    elif [[ $__@NAME@_char == '$' && ${__@NAME@_buffer:0:256} =~ $__@NAME@_variable ]]; then
      __@NAME@_name=${BASH_REMATCH[2]:-${BASH_REMATCH[1]}} __@NAME@_value=
      __@NAME@_buffer=${__@NAME@_buffer:${#BASH_REMATCH[1]}}
      [[ -v $__@NAME@_name ]] && __@NAME@_value=${!__@NAME@_name}
      if [[ -n $__@NAME@_quote ]]; then
        __@NAME@_field+=$__@NAME@_value
        continue
      fi
      while [[ -n $__@NAME@_value ]]; do
        __@NAME@_run=${__@NAME@_value:0:64}
        __@NAME@_run=${__@NAME@_run%%[$' \t\n']*}
        if [[ -n $__@NAME@_run ]]; then
          __@NAME@_field+=$__@NAME@_run __@NAME@_started=1 __@NAME@_value=${__@NAME@_value:${#__@NAME@_run}}
        else
          [[ -n $__@NAME@_started ]] && __@NAME@_words+=("$__@NAME@_field")
          __@NAME@_field= __@NAME@_started= __@NAME@_value=${__@NAME@_value:1}
        fi
      done
    elif [[ $__@NAME@_char == '$' && -z $__@NAME@_quote && $__@NAME@_buffer == '"'* ]]; then
      continue
    elif [[ -n $__@NAME@_quote && $__@NAME@_char == "$__@NAME@_quote" ]]; then
      __@NAME@_quote=
    elif [[ -z $__@NAME@_quote && $__@NAME@_char == [\'\"] ]]; then
      __@NAME@_quote=$__@NAME@_char __@NAME@_started=1
    else
      __@NAME@_field+=$__@NAME@_char __@NAME@_started=1
    fi
  done
  [[ -n $__@NAME@_started ]] && __@NAME@_words+=("$__@NAME@_field")
}

# Keeps the next 256 bytes or more of "__@NAME@_text" in "__@NAME@_buffer" while there are that many, with
# "__@NAME@_at" where the buffer ends in the text; fails when nothing is left.
__@NAME@_more() {
  if ((${#__@NAME@_buffer} < 256 && __@NAME@_at < ${#__@NAME@_text})); then
    __@NAME@_buffer+=${__@NAME@_text:__@NAME@_at:1024}
    ((__@NAME@_at += 1024))
  fi
  [[ -n $__@NAME@_buffer ]]
}

# Reads the line up to the cursor, given in "$1". Adds to "__@NAME@_words" the words before the last as the
# command would get them; sets "__@NAME@_word" to the last as the shell means it, without its quotes and
# backslashes, and "__@NAME@_quote" to the quote that is open at its end. Bash replaces only the end of the
# last word: what follows an open quote, or else what follows its last break of COMP_WORDBREAKS that is
# neither quoted nor escaped. "__@NAME@_kept" is what comes before that end.
__@NAME@_read() {
  local LC_ALL=C __@NAME@_text=$1 __@NAME@_buffer= __@NAME@_at=0 __@NAME@_raw= __@NAME@_started=
  local __@NAME@_from=0 __@NAME@_split=0 __@NAME@_run __@NAME@_char __@NAME@_breaks= __@NAME@_before __@NAME@_i
  for ((__@NAME@_i = 0; __@NAME@_i < ${#COMP_WORDBREAKS}; __@NAME@_i++)); do
    __@NAME@_breaks+=\\${COMP_WORDBREAKS:__@NAME@_i:1}
  done
  while __@NAME@_more; do
    __@NAME@_run=${__@NAME@_buffer:0:64}
    case $__@NAME@_quote in
      "'") __@NAME@_run=${__@NAME@_run%%\'*} ;;
      '"') __@NAME@_run=${__@NAME@_run%%[\"\\]*} ;;
      *) __@NAME@_run=${__@NAME@_run%%[\\\'\"[:blank:]]*} ;;
    esac
    if [[ -n $__@NAME@_run ]]; then
      __@NAME@_before=${__@NAME@_run%[$__@NAME@_breaks]*}
      [[ -z $__@NAME@_quote && $__@NAME@_before != "$__@NAME@_run" ]] &&
        ((__@NAME@_split = __@NAME@_from = ${#__@NAME@_word} + ${#__@NAME@_before} + 1))
      __@NAME@_word+=$__@NAME@_run __@NAME@_raw+=$__@NAME@_run __@NAME@_started=1
      __@NAME@_buffer=${__@NAME@_buffer:${#__@NAME@_run}}
      continue
    fi
    __@NAME@_char=${__@NAME@_buffer:0:1} __@NAME@_buffer=${__@NAME@_buffer:1}
    if [[ $__@NAME@_char == [[:blank:]] ]]; then
      [[ -n $__@NAME@_started ]] && __@NAME@_expand "$__@NAME@_raw"
      __@NAME@_word= __@NAME@_raw= __@NAME@_started= __@NAME@_from=0 __@NAME@_split=0
      continue
    fi
    __@NAME@_raw+=$__@NAME@_char
    if [[ $__@NAME@_char == \\ ]]; then
      __@NAME@_char=${__@NAME@_buffer:0:1} __@NAME@_buffer=${__@NAME@_buffer:1}
      __@NAME@_raw+=$__@NAME@_char
      [[ $__@NAME@_quote == '"' && $__@NAME@_char != [\$\`\"\\] ]] && __@NAME@_word+=\\
      __@NAME@_word+=$__@NAME@_char __@NAME@_started=1
    elif [[ -n $__@NAME@_quote ]]; then
      __@NAME@_quote= __@NAME@_from=$__@NAME@_split
    else
      __@NAME@_quote=$__@NAME@_char __@NAME@_from=${#__@NAME@_word} __@NAME@_started=1
    fi
  done
  __@NAME@_kept=${__@NAME@_word:0:__@NAME@_from}
}

__@NAME@_complete() {
  local __@NAME@_words=() __@NAME@_word= __@NAME@_quote= __@NAME@_kept=
  __@NAME@_read "${COMP_LINE:0:COMP_POINT}"
  __@NAME@_words+=("${__@NAME@_word/#\~\//$HOME/}")
  local __@NAME@_from=${#__@NAME@_kept} __@NAME@_typed=${__@NAME@_words[-1]}
  ((__@NAME@_from > 0)) && ((__@NAME@_from += ${#__@NAME@_typed} - ${#__@NAME@_word}))
  [[ $__@NAME@_typed == -*=* ]] && __@NAME@_typed=${__@NAME@_typed#*=}

  # Only the last line is the directive: a candidate may look like one.
  local __@NAME@_answers=() __@NAME@_answer __@NAME@_candidates=() __@NAME@_directive
  mapfile -t __@NAME@_answers < <("${__@NAME@_words[0]}" @ASK@ "${__@NAME@_words[@]:1}" 2>/dev/null)
  COMPREPLY=()
  ((${#__@NAME@_answers[@]} > 0)) && [[ ${__@NAME@_answers[-1]} =~ ^:-?[0-9]+$ ]] || return
  __@NAME@_directive=${__@NAME@_answers[-1]#:}
  # An empty line offers nothing: inserted, it would be an empty word.
  for __@NAME@_answer in "${__@NAME@_answers[@]:0:${#__@NAME@_answers[@]}-1}"; do
    [[ -n ${__@NAME@_answer%%$'\t'*} && $__@NAME@_answer == "$__@NAME@_typed"* ]] &&
      __@NAME@_candidates+=("$__@NAME@_answer")
  done

  ((__@NAME@_directive & 1)) && return
  ((__@NAME@_directive & 2)) && compopt -o nospace
  ((__@NAME@_directive & 4)) && compopt +o default

  local __@NAME@_flag=${__@NAME@_words[-1]%"$__@NAME@_typed"} __@NAME@_width=0 __@NAME@_candidate __@NAME@_c
  for __@NAME@_candidate in "${__@NAME@_candidates[@]}"; do
    __@NAME@_word=${__@NAME@_candidate%%$'\t'*}
    ((${#__@NAME@_word} > __@NAME@_width)) && __@NAME@_width=${#__@NAME@_word}
  done
  for __@NAME@_candidate in "${__@NAME@_candidates[@]}"; do
    __@NAME@_word=${__@NAME@_candidate%%$'\t'*}
    # Descriptions are for the list that a second tab shows; they must never be inserted.
    if [[ ${#__@NAME@_candidates[@]} -gt 1 && $COMP_TYPE == 63 && $__@NAME@_candidate == *$'\t'* ]]; then
      printf -v __@NAME@_word '%-*s  (%s)' "$__@NAME@_width" "$__@NAME@_word" "${__@NAME@_candidate#*$'\t'}"
      ((${#__@NAME@_word} >= ${COLUMNS:-80})) && __@NAME@_word="${__@NAME@_word:0:${COLUMNS:-80}-5}...)"
      COMPREPLY+=("$__@NAME@_word")
      continue
    fi
    __@NAME@_word=$__@NAME@_flag$__@NAME@_word
    __@NAME@_word=${__@NAME@_word:__@NAME@_from}
    # Written so that the line, once bash has closed the quote, runs with the candidate as its word. In
    # double quotes a backslash keeps "!" from history expansion but stays itself, so "!" stands outside.
    if [[ -z $__@NAME@_quote ]]; then
      printf -v __@NAME@_word %q "$__@NAME@_word"
    elif [[ $__@NAME@_quote == "'" ]]; then
      __@NAME@_word=${__@NAME@_word//"'"/"'\\''"}
    else
      for __@NAME@_c in '\' '$' '`' '"'; do
        __@NAME@_word=${__@NAME@_word//"$__@NAME@_c"/"\\$__@NAME@_c"}
      done
      __@NAME@_word=${__@NAME@_word//!/'"\!"'}
    fi
    # Bash closes no quote after text that ends with the quote's character, and lets text that begins with
    # it take the place of the opening quote: there the text closes or opens the quote itself.
    if [[ -n $__@NAME@_quote ]]; then
      [[ $__@NAME@_word == "$__@NAME@_quote"* ]] && __@NAME@_word=$__@NAME@_quote$__@NAME@_word
      [[ $__@NAME@_word == *"$__@NAME@_quote" ]] && __@NAME@_word+=$__@NAME@_quote
    fi
    COMPREPLY+=("$__@NAME@_word")
  done
}

complete -o default -F __@NAME@_complete @NAME@
)sh";

constexpr std::string_view kZsh = R"sh(#compdef @NAME@

# Every variable here but the shell's own "words" and "CURRENT" has a name of the script's own, since an
# earlier word may name one of the user's. A word is read a run of plain characters at a time, and a long
# one through a short buffer, since each expansion of a string costs as much as the whole string.

# Adds to "__@NAME@_args" what zsh makes of a word for the command: quotes and backslashes removed, and "~",
# "~user", "$NAME" and "${NAME}" expanded. Nothing that would run a command is expanded, since nothing may
# run while a word is completed.
_@NAME@_expand() {
  emulate -L zsh
  setopt extended_glob
  local __@NAME@_text=$1 __@NAME@_buffer= __@NAME@_field= __@NAME@_started= __@NAME@_quote= __@NAME@_run
  local __@NAME@_char __@NAME@_name
  local -i __@NAME@_at=1 __@NAME@_length=$#1
  # Without "~" at its start and "$", zsh's own reading of the quotes will do.
  if [[ $__@NAME@_text != (\~*|*\$*) ]]; then
    __@NAME@_args+=("${(Q)__@NAME@_text}")
    return
  fi
  if [[ $__@NAME@_text == \~* ]]; then
    __@NAME@_name=${__@NAME@_text[2,-1]%%/*}
    if [[ $__@NAME@_name == ([-+]|[[:alnum:]._-]#) ]]; then
      __@NAME@_at=$(( $#__@NAME@_name + 2 )) __@NAME@_started=1
      case $__@NAME@_name in
        ('') __@NAME@_field=$HOME ;;
        (+) __@NAME@_field=$PWD ;;
        (-) __@NAME@_field=${OLDPWD-\~-} ;;
        # The name holds no character that the shell reads.
        (*) eval "__@NAME@_field=~$__@NAME@_name" 2>/dev/null || __@NAME@_field=\~$__@NAME@_name ;;
      esac
    fi
  fi
  while _@NAME@_more; do
    __@NAME@_run=$__@NAME@_buffer[1,64]
    case $__@NAME@_quote in
      (\') __@NAME@_run=${__@NAME@_run%%\'*} ;;
      (\") __@NAME@_run=${__@NAME@_run%%[\"\\\$]*} ;;
      (*) __@NAME@_run=${__@NAME@_run%%[\'\"\\\$]*} ;;
    esac
    if [[ -n $__@NAME@_run ]]; then
      __@NAME@_field+=$__@NAME@_run __@NAME@_started=1
      __@NAME@_buffer=$__@NAME@_buffer[$#__@NAME@_run+1,-1]
      continue
    fi
    __@NAME@_char=$__@NAME@_buffer[1] __@NAME@_buffer=$__@NAME@_buffer[2,-1]
    if [[ $__@NAME@_char == \\ ]]; then
      __@NAME@_char=$__@NAME@_buffer[1] __@NAME@_buffer=$__@NAME@_buffer[2,-1]
      [[ $__@NAME@_quote == \" && $__@NAME@_char != [\$\`\"\\] ]] && __@NAME@_field+=\\
      __@NAME@_field+=$__@NAME@_char __@NAME@_started=1
    elif [[ $__@NAME@_char == \$ && $__@NAME@_buffer == ([[:alpha:]_]|\{[[:alpha:]_][[:IDENT:]]#\})* ]]; then
      if [[ $__@NAME@_buffer == \{* ]]; then
        __@NAME@_name=${__@NAME@_buffer[2,-1]%%\}*}
        __@NAME@_buffer=$__@NAME@_buffer[$#__@NAME@_name+3,-1]
      else
        __@NAME@_name=${__@NAME@_buffer%%[^[:IDENT:]]*}
        __@NAME@_buffer=$__@NAME@_buffer[$#__@NAME@_name+1,-1]
      fi
      __@NAME@_field+=${(P)__@NAME@_name}
      [[ -n ${(P)__@NAME@_name} ]] && __@NAME@_started=1
    elif [[ -n $__@NAME@_quote && $__@NAME@_char == $__@NAME@_quote ]]; then
      __@NAME@_quote=
    elif [[ -z $__@NAME@_quote && $__@NAME@_char == [\'\"] ]]; then
      __@NAME@_quote=$__@NAME@_char __@NAME@_started=1
    else
      __@NAME@_field+=$__@NAME@_char __@NAME@_started=1
    fi
  done
  [[ -n $__@NAME@_started ]] && __@NAME@_args+=("$__@NAME@_field")
}

# Keeps the next 256 characters or more of "__@NAME@_text" in "__@NAME@_buffer" while there are that many,
# with "__@NAME@_at" where the buffer ends in the text; fails when nothing is left.
_@NAME@_more() {
  if (( $#__@NAME@_buffer < 256 && __@NAME@_at <= __@NAME@_length )); then
    __@NAME@_buffer+=$__@NAME@_text[__@NAME@_at,__@NAME@_at+1023]
    (( __@NAME@_at += 1024 ))
  fi
  [[ -n $__@NAME@_buffer ]]
}

_@NAME@() {
  local -a __@NAME@_answers __@NAME@_candidates __@NAME@_options __@NAME@_args
  local __@NAME@_answer __@NAME@_directive __@NAME@_word
  for __@NAME@_word in "${(@)words[1,CURRENT-1]}"; do _@NAME@_expand "$__@NAME@_word"; done
  __@NAME@_answers=("${(@f)$("$__@NAME@_args[1]" @ASK@ "${(@)__@NAME@_args[2,-1]}" "${(Q)PREFIX}" 2>/dev/null)}")
  __@NAME@_directive=${__@NAME@_answers[-1]#:}
  [[ $__@NAME@_directive == <-> ]] && (( ! (__@NAME@_directive & 1) )) || return 1

  # An empty line offers nothing: inserted, it would be an empty word.
  for __@NAME@_answer in "${(@)__@NAME@_answers[1,-2]}"; do
    [[ -n ${__@NAME@_answer%%$'\t'*} ]] || continue
    __@NAME@_answer=${__@NAME@_answer//:/\\:}
    __@NAME@_candidates+=("${__@NAME@_answer/$'\t'/:}")
  done
  [[ $PREFIX == -*=* ]] && compset -P 1 '*='
  (( __@NAME@_directive & 2 )) && __@NAME@_options=(-S '')
  _describe completions __@NAME@_candidates "${__@NAME@_options[@]}" && return
  (( __@NAME@_directive & 4 )) || _files
}

if [[ $funcstack[1] == _@NAME@ ]]; then
  _@NAME@
else
  compdef _@NAME@ @NAME@
fi
)sh";

constexpr std::string_view kFish = R"sh(# fish completion for @NAME@

# Every variable here has a name of the script's own, since an earlier word may name one of the user's.

# Sets __@NAME@_fields to what fish makes of a word for the command: quotes and backslashes removed, and
# "~", "~user" and "$NAME" expanded, a list outside quotes giving a word for each of its items. Nothing
# that would run a command is expanded, since nothing may run while a word is completed.
function __@NAME@_expand --argument-names __@NAME@_raw
    # Most words hold nothing to expand or to remove.
    if not string match --quiet --regex -- '[~$\x27"\x5c]' "$__@NAME@_raw"
        set -g __@NAME@_fields "$__@NAME@_raw"
        return
    end
    set -g __@NAME@_fields ''
    set -l __@NAME@_tilde (string match --regex -- '^~[\w.-]*(?=/|$)' "$__@NAME@_raw")
    if set -q __@NAME@_tilde[1]
        set -l __@NAME@_name (string sub --start 2 -- $__@NAME@_tilde)
        set __@NAME@_fields $HOME
        # The name holds no character that fish reads.
        test -n "$__@NAME@_name"; and set __@NAME@_fields (eval echo "~$__@NAME@_name")
        set __@NAME@_raw (string sub --start (math (string length -- $__@NAME@_tilde) + 1) -- "$__@NAME@_raw")
    end
    # A variable, a run without one (quoted strings among the rest), a string in double quotes that holds
    # one, or a character that starts none of these.
    set -l __@NAME@_pieces '\$\w+|(?:[^\x27"\x5c$]|\x5c.|\x27(?:[^\x27\x5c]|\x5c.)*\x27|"(?:[^"\x5c$]|\x5c.)*")+|"(?:[^"\x5c]|\x5c.)*"|.'
    for __@NAME@_piece in (string match --all --regex -- $__@NAME@_pieces "$__@NAME@_raw")
        if string match --quiet --regex -- '^\$\w+$' $__@NAME@_piece
            set -l __@NAME@_name (string sub --start 2 -- $__@NAME@_piece)
            set __@NAME@_fields $__@NAME@_fields$$__@NAME@_name
        else if string match --quiet --regex -- '^"(?:[^"\x5c]|\x5c.)*"$' $__@NAME@_piece
            set -l __@NAME@_text ''
            set -l __@NAME@_parts '\$\w+|(?:[^$\x5c]|\x5c.)+|.'
            for __@NAME@_part in (string match --all --regex -- $__@NAME@_parts (string sub --start 2 --end -1 -- $__@NAME@_piece))
                if string match --quiet --regex -- '^\$\w+$' $__@NAME@_part
                    set -l __@NAME@_name (string sub --start 2 -- $__@NAME@_part)
                    set __@NAME@_text "$__@NAME@_text$$__@NAME@_name"
                else
                    set __@NAME@_text "$__@NAME@_text$(string unescape -- "\"$__@NAME@_part\"")"
                end
            end
            set __@NAME@_fields $__@NAME@_fields"$__@NAME@_text"
        else
            set __@NAME@_fields $__@NAME@_fields"$(string unescape -- $__@NAME@_piece)"
        end
    end
end

# Leaves the candidates in __@NAME@_candidates, and fails where fish is to offer file names itself: it
# completes them also after "--flag=".
function __@NAME@_ask
    set -g __@NAME@_candidates
    set -l __@NAME@_line (commandline --current-process --cut-at-cursor | string collect)
    set -l __@NAME@_typed (commandline --current-token --cut-at-cursor)
    set -l __@NAME@_before (string sub --length (math (string length -- "$__@NAME@_line") - (string length -- "$__@NAME@_typed")) -- "$__@NAME@_line")
    set -l __@NAME@_words
    set -l __@NAME@_tokens '(?s)(?:[^\s\x27"\x5c]|\x5c.|\x27(?:[^\x27\x5c]|\x5c.)*\x27?|"(?:[^"\x5c]|\x5c.)*"?)+'
    for __@NAME@_raw in (string match --all --regex -- $__@NAME@_tokens "$__@NAME@_before")
        __@NAME@_expand $__@NAME@_raw
        set -a __@NAME@_words $__@NAME@_fields
    end
    # The words before come unquoted, and so must this one.
    set -l __@NAME@_answers ($__@NAME@_words[1] @ASK@ $__@NAME@_words[2..] (string unescape -- "$__@NAME@_typed") 2>/dev/null)
    set -l __@NAME@_directive (string match --regex --groups-only '^:(\d+)$' -- $__@NAME@_answers[-1])
    test -n "$__@NAME@_directive"; and test (math "bitand($__@NAME@_directive, 1)") -eq 0; or return 0

    set -e __@NAME@_answers[-1]
    set -l __@NAME@_flag (string match --regex -- '^-[^=]*=' "$__@NAME@_typed")
    if set -q __@NAME@_answers[1]
        set -g __@NAME@_candidates "$__@NAME@_flag"$__@NAME@_answers
    else if test (math "bitand($__@NAME@_directive, 4)") -eq 0
        return 1
    end
end

complete --command @NAME@ --erase
complete --command @NAME@ --no-files --condition __@NAME@_ask --arguments '$__@NAME@_candidates'
)sh";

constexpr std::string_view kPowerShell = R"sh(# PowerShell completion for @NAME@

Register-ArgumentCompleter -Native -CommandName '@NAME@' -ScriptBlock {
    param($typed, $line, $cursor)

    $program, $words = @($line.CommandElements |
        Where-Object { $_.Extent.EndOffset -lt $cursor } |
        ForEach-Object { $_.Extent.Text.Trim("'", '"') })
    # Older versions drop an empty argument unless it is quoted once more.
    $dropsEmpty = $PSVersionTable.PSVersion -lt [version]'7.3' -or $PSNativeCommandArgumentPassing -eq 'Legacy'
    $last = if ($typed -eq '' -and $dropsEmpty) { '""' } else { $typed }
    $arguments = @('@ASK@') + @($words | Where-Object { $null -ne $_ }) + @($last)
    $answers = @(& $program @arguments 2>$null)
    if ($answers.Count -eq 0) { return }
    $directive = [long]$answers[-1].TrimStart(':')
    if ($directive -band 1) { return }

    $flag = if ($typed -match '^(-[^=]*=)') { $Matches[1] } else { '' }
    $results = @($answers | Select-Object -SkipLast 1 | ForEach-Object {
        $word, $description = $_.Split("`t", 2)
        if (-not $description) { $description = $word }
        if ("$flag$word".StartsWith($typed)) {
            $text = if ($word -match '[^\w./:=,-]') { "'" + $word.Replace("'", "''") + "'" } else { $word }
            [System.Management.Automation.CompletionResult]::new("$flag$text", $word, 'ParameterValue', $description)
        }
    })
    # An empty text keeps PowerShell from offering files.
    if ($results.Count -eq 0 -and ($directive -band 4)) { '' } else { $results }
}
)sh";

struct Shell {
  std::string_view name;
  std::string_view script;
  std::string_view load;
};

constexpr Shell kShells[] = {
    {"bash", kBash, "source <(@NAME@ completion bash)"},
    {"fish", kFish, "@NAME@ completion fish | source"},
    {"powershell", kPowerShell, "@NAME@ completion powershell | Out-String | Invoke-Expression"},
    {"zsh", kZsh, "source <(@NAME@ completion zsh)"},
};

CommandPtr NewShellCmd(const Shell& shell, std::string_view program, const term::Streams& streams) {
  CommandPtr command = NewCommand({
      .use = std::string(shell.name),
      .summary = fmt::format("Generate the autocompletion script for {}", shell.name),
      .example = "# Load completions into this shell; put the line into its start-up file to keep them\n" +
                 ReplaceAll(shell.load, "@NAME@", program),
  });
  bool& plain = command->Own<bool>();
  command->flags().Bool("no-descriptions", plain, "disable completion descriptions");
  command->ExpectArgs(kNoArgs);
  command->OnRun([&shell, &plain, name = std::string(program), streams](const Strings&) {
    streams.out << ReplaceAll(ReplaceAll(shell.script, "@NAME@", name), "@ASK@",
                              plain ? kCompleteNoDescCommand : kCompleteCommand);
  });
  return command;
}

}  // namespace

CommandPtr NewCompletionCmd(std::string_view program, const term::Streams& streams) {
  CommandPtr command = NewCommand(
      {.use = "completion", .summary = "Generate the autocompletion script for the specified shell"});
  for (const Shell& shell : kShells) command->Add(NewShellCmd(shell, program, streams));
  return command;
}

}  // namespace quarx::cli
